// Runs in every test file: whatever a failed test left running is stopped at the end.
import { afterAll } from 'vitest';
import { closeAllSandboxes } from './app.js';

afterAll(async () => {
  await closeAllSandboxes();
});
