import { defineConfig } from 'vitest/config';

// Each test file starts its own displays and app instances; files run one after another so
// that two WebKit processes never fight for the machine's two cores.
export default defineConfig({
  test: {
    include: ['tests/**/*.e2e.test.ts'],
    testTimeout: 120_000,
    hookTimeout: 120_000,
    fileParallelism: false,
    pool: 'forks',
    setupFiles: ['harness/setup.ts'],
  },
});
