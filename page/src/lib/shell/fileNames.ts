// Names that the page derives from an imported file's name.

// A dot followed by one or more characters none of which is a dot or a slash, at the end.
const LAST_EXTENSION = /\.[^/.]+$/;

// The name shown on a gallery card: the file name less its last extension.
export function displayName(fileName: string): string {
  return fileName.replace(LAST_EXTENSION, '');
}

// The name of the framed PNG that an export writes for the file.
export function outputFileName(fileName: string): string {
  return `${displayName(fileName)}-vaskel.png`;
}

// What two output names have in common when they name the same file on some file system: names
// that differ only in letter case or in Unicode composition are one file on a FAT or exFAT memory
// card and in case-folding folders.
export function collisionKey(name: string): string {
  return name.normalize('NFC').toUpperCase().toLowerCase();
}

// The output name for the file within one export, given the keys of the names the export has
// taken so far: the plain output name while it is free, otherwise the first free of
// "-vaskel-2.png", "-vaskel-3.png", and so on.
export function exportFileName(fileName: string, taken: ReadonlySet<string>): string {
  const plain = outputFileName(fileName);
  if (!taken.has(collisionKey(plain))) return plain;
  const base = displayName(fileName);
  for (let number = 2; ; number += 1) {
    const numbered = `${base}-vaskel-${number}.png`;
    if (!taken.has(collisionKey(numbered))) return numbered;
  }
}
