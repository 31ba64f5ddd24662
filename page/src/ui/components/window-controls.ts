// The page's own minimise and close buttons (the window has no system title bar).
import { closeIcon, minusIcon } from '../../assets/icons/index';
import { currentWindowLabel, invoke } from '../../lib/shell/bridge';

function takeWindowLabel(): string | undefined {
  try {
    return currentWindowLabel();
  } catch {
    return undefined;
  }
}

// The handle on the page's window, taken once when the page script loads.
const windowLabel = takeWindowLabel();

// Fire and forget: the outcome of a window request is neither awaited nor reported.
function requestWindow(command: 'close' | 'minimize'): void {
  invoke(`plugin:window|${command}`, { label: windowLabel }).catch(() => undefined);
}

function wireButton(button: HTMLElement | null, icon: string, command: 'close' | 'minimize'): void {
  if (!button) return;
  button.innerHTML = icon;
  button.addEventListener('click', () => requestWindow(command));
}

export function initWindowControls(root: Element = document.body): void {
  wireButton(root.querySelector<HTMLElement>('#win-close'), closeIcon, 'close');
  wireButton(root.querySelector<HTMLElement>('#win-minimize'), minusIcon, 'minimize');
}
