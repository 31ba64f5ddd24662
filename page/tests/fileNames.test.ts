import { describe, expect, it } from 'vitest';
import { displayName, outputFileName } from '../src/lib/shell/fileNames';

describe('names derived from a file name', () => {
  it.each([
    ['photo.jpg', 'photo', 'photo-vaskel.png'],
    ['holiday.photo.jpg', 'holiday.photo', 'holiday.photo-vaskel.png'],
    ['IMG.final.jpeg', 'IMG.final', 'IMG.final-vaskel.png'],
    ['scan', 'scan', 'scan-vaskel.png'],
    ['photo.', 'photo.', 'photo.-vaskel.png'],
    ['name.', 'name.', 'name.-vaskel.png'],
    ['.png', '', '-vaskel.png'],
    ['.jpg', '', '-vaskel.png'],
    ['.hidden.jpg', '.hidden', '.hidden-vaskel.png'],
    ['dir/file', 'dir/file', 'dir/file-vaskel.png'],
    ['a.b/c', 'a.b/c', 'a.b/c-vaskel.png'],
    ['archive.tar.gz', 'archive.tar', 'archive.tar-vaskel.png'],
  ])('%j shows as %j and exports as %j', (fileName, shown, output) => {
    expect(displayName(fileName)).toBe(shown);
    expect(outputFileName(fileName)).toBe(output);
  });
});
