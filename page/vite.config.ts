import { defineConfig } from 'vitest/config';

// The shell embeds whatever lands in the output folder; CMake passes its own folder in
// VASKEL_PAGE_OUT so that the source tree stays clean.
export default defineConfig({
  base: '/',
  build: {
    outDir: process.env.VASKEL_PAGE_OUT ?? 'dist',
    emptyOutDir: true,
    sourcemap: true,
    assetsInlineLimit: 0,
    target: 'es2022',
  },
  test: {
    environment: 'happy-dom',
    include: ['tests/**/*.test.ts'],
  },
});
