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
