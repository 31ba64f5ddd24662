import { describe, expect, it } from 'vitest';
import { collisionKey, displayName, exportFileName, outputFileName } from '../src/lib/shell/fileNames';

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

describe('output names within one export', () => {
  // Each source in turn takes a name; every name is taken as soon as it is chosen.
  function namesFor(sources: string[], takenBefore: string[] = []): string[] {
    const taken = new Set(takenBefore.map(collisionKey));
    return sources.map((source) => {
      const name = exportFileName(source, taken);
      taken.add(collisionKey(name));
      return name;
    });
  }

  it.each([
    { sources: ['photo.jpg'], names: ['photo-vaskel.png'] },
    { sources: ['a.jpg', 'a.png'], names: ['a-vaskel.png', 'a-vaskel-2.png'] },
    {
      sources: ['q.avif', 'q.bmp', 'q.gif', 'q.webp'],
      names: ['q-vaskel.png', 'q-vaskel-2.png', 'q-vaskel-3.png', 'q-vaskel-4.png'],
    },
    { sources: ['a.jpg', 'b.jpg', 'a.png', 'b.png'], names: ['a-vaskel.png', 'b-vaskel.png', 'a-vaskel-2.png', 'b-vaskel-2.png'] },
    // The same file chosen twice.
    { sources: ['DSC_0001.JPG', 'DSC_0001.JPG'], names: ['DSC_0001-vaskel.png', 'DSC_0001-vaskel-2.png'] },
    // Names that differ only in letter case are one file on a FAT or exFAT memory card.
    { sources: ['IMG.JPG', 'img.png', 'Img.gif'], names: ['IMG-vaskel.png', 'img-vaskel-2.png', 'Img-vaskel-3.png'] },
    // A name that only looks numbered is a plain name of its own.
    { sources: ['a-vaskel-2.jpg', 'a.jpg', 'a.png'], names: ['a-vaskel-2-vaskel.png', 'a-vaskel.png', 'a-vaskel-2.png'] },
    { sources: ['scan', 'scan.'], names: ['scan-vaskel.png', 'scan.-vaskel.png'] },
    { sources: ['.jpg', '.png'], names: ['-vaskel.png', '-vaskel-2.png'] },
  ])('$sources are written as $names', ({ sources, names }) => {
    expect(namesFor(sources)).toEqual(names);
  });

  it.each([
    // A number already taken is skipped: the next free one is used.
    { taken: ['a-vaskel.png', 'a-vaskel-2.png'], source: 'a.tif', name: 'a-vaskel-3.png' },
    { taken: ['a-vaskel.png', 'a-vaskel-3.png'], source: 'a.tif', name: 'a-vaskel-2.png' },
    { taken: ['A-VASKEL.PNG', 'a-vaskel-2.png'], source: 'a.tif', name: 'a-vaskel-3.png' },
    { taken: ['b-vaskel.png'], source: 'a.tif', name: 'a-vaskel.png' },
  ])('with $taken taken, $source is written as $name', ({ taken, source, name }) => {
    expect(namesFor([source], taken)).toEqual([name]);
  });

  it.each([
    ['a-vaskel.png', 'A-Vaskel.PNG'],
    ['straße-vaskel.png', 'STRASSE-vaskel.png'],
    ['\u00e9-vaskel.png', 'e\u0301-vaskel.png'],
  ])('%j and %j name the same file', (first, second) => {
    expect(collisionKey(first)).toBe(collisionKey(second));
  });

  it('keeps names that differ in more than letter case apart', () => {
    expect(collisionKey('a-vaskel.png')).not.toBe(collisionKey('b-vaskel.png'));
    expect(collisionKey('a-vaskel-2.png')).not.toBe(collisionKey('a-vaskel.png'));
  });
});
