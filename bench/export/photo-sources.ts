// The real photographs the benchmark's photos are made from: the nature photographs of Debian's
// MATE desktop backgrounds, fetched as a package with apt and unpacked into the cache folder (never
// installed on the system).
import { existsSync, mkdirSync, readdirSync, renameSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { timed } from './timing.js';

const PACKAGE = 'mate-backgrounds';
const PHOTOGRAPHS = 'usr/share/backgrounds/mate/nature';

// The package's photographs by name, 1280 to 2560 pixels wide.
export type SourceName =
  | 'Aqua' | 'Blinds' | 'Dune' | 'Garden' | 'LadyBird' | 'RainDrops' | 'Storm' | 'TwoWings' | 'Wood' | 'YellowFlower';

// Unpacks the package into `cacheDir` once; gives the path of each photograph.
export async function photographSources(cacheDir: string): Promise<(name: SourceName) => string> {
  const unpacked = join(cacheDir, PACKAGE);
  if (!existsSync(join(unpacked, PHOTOGRAPHS))) {
    console.log(`fetching the Debian package ${PACKAGE} (real photographs) into ${cacheDir} ...`);
    const download = join(cacheDir, 'download');
    rmSync(download, { recursive: true, force: true });
    mkdirSync(download, { recursive: true });
    // apt-get download writes into the current folder.
    await timed('sh', ['-c', `cd "${download}" && apt-get download ${PACKAGE}`]).catch((error: Error) => {
      throw new Error(`${error.message}\n(apt-get download needs the package lists: run apt-get update once)`);
    });
    const deb = readdirSync(download).find((name) => name.startsWith(`${PACKAGE}_`) && name.endsWith('.deb'));
    if (!deb) throw new Error(`apt-get download ${PACKAGE} gave no package file`);
    const partial = `${unpacked}.partial`;
    rmSync(partial, { recursive: true, force: true });
    await timed('dpkg-deb', ['-x', join(download, deb), partial]);
    rmSync(unpacked, { recursive: true, force: true });
    renameSync(partial, unpacked);
    rmSync(download, { recursive: true, force: true });
  }
  return (name) => {
    const path = join(unpacked, PHOTOGRAPHS, `${name}.jpg`);
    if (!existsSync(path)) throw new Error(`${PACKAGE} has no ${PHOTOGRAPHS}/${name}.jpg`);
    return path;
  };
}
