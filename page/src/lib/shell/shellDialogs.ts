// The shell's question box.
import { invoke } from './bridge';

// Resolves true only when the user pressed OK.
export async function askConfirmation(message: string): Promise<boolean> {
  const answer = await invoke<unknown>('plugin:dialog|confirm', { message });
  return answer === true;
}
