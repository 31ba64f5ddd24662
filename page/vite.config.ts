import { readFile } from 'node:fs/promises';
import { basename, dirname, resolve } from 'node:path';
import asc from 'assemblyscript/asc';
import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';

// `import bytes from '<file>.ts?wasm'` compiles an AssemblyScript file (with the files it
// imports, SIMD on) and gives its WebAssembly module's bytes (inlined in the importing chunk).
function assemblyScript(): Plugin {
  return {
    name: 'vaskel-assemblyscript',
    enforce: 'pre',
    async load(id) {
      if (!id.endsWith('.ts?wasm')) return null;
      const file = id.slice(0, -'?wasm'.length);
      let binary: Uint8Array | null = null;
      const stderr = asc.createMemoryStream();
      const result = await asc.main(
        [basename(file), '--outFile', 'module.wasm', '--optimizeLevel', '3', '--runtime', 'stub', '--noAssert', '--enable', 'simd'],
        {
          stdout: asc.createMemoryStream(),
          stderr,
          readFile: async (name, baseDir) => {
            const path = resolve(dirname(file), baseDir, name);
            try {
              const text = await readFile(path, 'utf8');
              this.addWatchFile(path);
              return text;
            } catch {
              return null;
            }
          },
          writeFile: (name, contents) => {
            if (name.endsWith('.wasm') && typeof contents !== 'string') binary = contents;
          },
          listFiles: () => [],
        },
      );
      if (result.error || !binary) throw new Error(`AssemblyScript failed on ${file}: ${stderr.toString()}`);
      const base64 = Buffer.from(binary).toString('base64');
      return `export default Uint8Array.from(atob(${JSON.stringify(base64)}), (c) => c.charCodeAt(0));`;
    },
  };
}

// Icons that the stylesheet uses as masks travel inside it as data URLs; every other asset is
// a file of its own.
function inlineAsset(filePath: string): boolean {
  return /[\\/]lucide-static[\\/]icons[\\/][^\\/]+\.svg$/.test(filePath);
}

// The shell embeds whatever lands in the output folder; CMake passes its own folder in
// VASKEL_PAGE_OUT so that the source tree stays clean.
export default defineConfig({
  base: '/',
  plugins: [assemblyScript()],
  worker: { plugins: () => [assemblyScript()] },
  build: {
    outDir: process.env.VASKEL_PAGE_OUT ?? 'dist',
    emptyOutDir: true,
    sourcemap: true,
    assetsInlineLimit: inlineAsset,
    target: 'es2022',
  },
  test: {
    environment: 'happy-dom',
    include: ['tests/**/*.test.ts'],
  },
});
