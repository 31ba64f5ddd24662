// Runs start-up and turns its failure into the error screen.
import { startImageWorkers } from '../lib/workers/imageWorkerClient';
import { showErrorScreen } from './errorScreen';
import { startApp } from './layout';

export async function launchPage(): Promise<void> {
  try {
    await startApp();
    startImageWorkers();
  } catch (error) {
    showErrorScreen(error);
  }
}
