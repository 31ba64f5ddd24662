// Runs start-up and turns its failure into the error screen.
import { showErrorScreen } from './errorScreen';
import { startApp } from './layout';

export async function launchPage(): Promise<void> {
  try {
    await startApp();
  } catch (error) {
    showErrorScreen(error);
  }
}
