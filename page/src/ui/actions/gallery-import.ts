// Brings dropped or chosen image files into the store, one thumbnail at a time.
import { generateThumbnail } from '../../lib/pipeline/imageProcessor';
import { addFiles, type ProcessedFile } from '../../lib/store/appState';
import type { LoadingOverlay } from '../components/loading-overlay';

// The files whose MIME type marks them as images, in their given order.
export function imageFilesOf(list: Iterable<File> | ArrayLike<File> | null | undefined): File[] {
  if (!list) return [];
  return Array.from(list).filter((file) => file.type.startsWith('image/'));
}

export async function handleFiles(files: readonly File[], overlay: LoadingOverlay): Promise<void> {
  if (files.length === 0) return;
  overlay.show();
  overlay.setProgress(0, files.length);
  try {
    const batch: ProcessedFile[] = [];
    for (const file of files) {
      try {
        const thumbnail = await generateThumbnail(file);
        batch.push({ file, thumbnail });
        overlay.setProgress(batch.length, files.length);
      } catch (error) {
        console.error('Error generating thumbnail for', file.name, error);
      }
    }
    addFiles(batch);
  } finally {
    overlay.hide();
  }
}
