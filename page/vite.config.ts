import { defineConfig } from 'vitest/config';

// Icons that the stylesheet uses as masks travel inside it as data URLs; every other asset is
// a file of its own.
function inlineAsset(filePath: string): boolean {
  return /[\\/]lucide-static[\\/]icons[\\/][^\\/]+\.svg$/.test(filePath);
}

// The shell embeds whatever lands in the output folder; CMake passes its own folder in
// VASKEL_PAGE_OUT so that the source tree stays clean.
export default defineConfig({
  base: '/',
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
