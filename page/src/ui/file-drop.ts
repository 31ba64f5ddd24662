// Drops of files from a file manager. Its drag carries the files as a URI list; the web view
// hides that list's file addresses and attaches no files to the drop. The shell keeps the
// dropped files and, once the page has had the drop, fires `DROPPED_FILES_OFFERED` on the
// window: a file chooser that the page opens then is answered with those files, not a dialog.
export const DROPPED_FILES_OFFERED = 'dropped-files-offered';

// A drag of files, in either form: files attached, or a URI list.
export function carriesFiles(event: DragEvent): boolean {
  const types = event.dataTransfer?.types ?? [];
  return types.includes('Files') || types.includes('text/uri-list');
}

// Whether a drop that `carriesFiles` came without its files, which the shell then offers.
export function filesComeByOffer(event: DragEvent): boolean {
  return (event.dataTransfer?.files.length ?? 0) === 0 && carriesFiles(event);
}
