// Frames the chosen images and writes them as PNG files into a folder the user picks.
import { processImage, type ProcessingOptions } from '../../lib/pipeline/imageProcessor';
import { collisionKey, exportFileName } from '../../lib/shell/fileNames';
import { joinPath, pickExportFolder, writeFile } from '../../lib/shell/shellFiles';
import { getAppState, type ProcessedFile } from '../../lib/store/appState';
import type { LoadingOverlay } from '../components/loading-overlay';

// The selected images in the order they were selected, or every image when none is selected.
export function filesToExportFrom(
  files: readonly ProcessedFile[],
  selectedIndices: ReadonlySet<number>,
): ProcessedFile[] {
  if (selectedIndices.size === 0) return [...files];
  return [...selectedIndices]
    .map((index) => files[index])
    .filter((processed): processed is ProcessedFile => processed !== undefined);
}

// A file framed into the bytes of its PNG, or why it could not be.
type Framing = Promise<{ bytes: Uint8Array } | { error: unknown }>;

function frame(file: File, options: ProcessingOptions, cancelled: AbortSignal): Framing {
  return processImage(file, options, cancelled).then(
    (bytes) => ({ bytes }),
    (error: unknown) => ({ error }),
  );
}

// `taken` holds the keys of the names this export has written to: no file of the export is
// replaced by a later one. A name is taken once its write is sent, since a write that reports a
// failure may still have replaced the file. A cancel abandons the file until its write is sent; a
// write once sent is awaited, and the shell lands it whole or not at all.
async function writeFramed(file: File, bytes: Uint8Array, folder: string, taken: Set<string>, cancelled: AbortSignal): Promise<void> {
  const name = exportFileName(file.name, taken);
  const path = await joinPath(folder, name);
  cancelled.throwIfAborted();
  taken.add(collisionKey(name));
  await writeFile(path, bytes);
}

// One file is written at a time, in order. The next one is framed while the current one crosses
// to the shell and is written, so that the workers do not idle meanwhile; not with the blurred
// background, whose framing holds the decoded photo and its background, which on top of the
// file being written would raise the page's memory peak by a photo.
async function writeAll(
  filesToExport: readonly ProcessedFile[],
  folder: string,
  options: ProcessingOptions,
  overlay: LoadingOverlay,
  cancelled: AbortSignal,
): Promise<number> {
  let successCount = 0;
  const taken = new Set<string>();
  const framingOf = (index: number): Framing | null =>
    index < filesToExport.length && !cancelled.aborted ? frame(filesToExport[index].file, options, cancelled) : null;
  const frameWhileWriting = !options.useBlurredBackground;
  let next = framingOf(0);
  for (let index = 0; next && !cancelled.aborted; index++) {
    const { file } = filesToExport[index];
    const framed = await next;
    next = frameWhileWriting ? framingOf(index + 1) : null;
    try {
      if ('error' in framed) throw framed.error;
      await writeFramed(file, framed.bytes, folder, taken, cancelled);
      successCount += 1;
      overlay.setProgress(successCount, filesToExport.length);
    } catch (error) {
      if (error === cancelled.reason) break;
      console.error(`Failed to process ${file.name}:`, error);
    }
    next ??= framingOf(index + 1);
  }
  return successCount;
}

function finalMessage(successCount: number, total: number, cancelled: AbortSignal): string {
  return cancelled.aborted
    ? `Export cancelled: ${successCount} of ${total} images written.`
    : `Exported ${successCount}/${total} images.`;
}

export async function exportBatch(overlay: LoadingOverlay): Promise<void> {
  const { files, selectedIndices, processingOptions } = getAppState();
  if (files.length === 0) {
    alert('No files selected.');
    return;
  }
  const filesToExport = filesToExportFrom(files, selectedIndices);
  try {
    const folder = await pickExportFolder();
    if (folder === null) return;
    overlay.setMessage('Exporting images...');
    overlay.setProgress(0, filesToExport.length);
    overlay.show();
    const cancelled = overlay.offerCancel();
    const successCount = await writeAll(filesToExport, folder, processingOptions, overlay, cancelled);
    alert(finalMessage(successCount, filesToExport.length, cancelled));
  } catch (error) {
    console.error('Batch export failed:', error);
    alert('Batch export failed. Check console.');
  } finally {
    overlay.withdrawCancel();
    overlay.hide();
    overlay.setMessage('Processing images...');
  }
}
