// The page's requests to the shell. Every native operation goes through `invoke`, which the
// shell's bridge script provides before the page loads; the page keeps no other global API.

export type InvokePayload = Record<string, unknown> | ArrayBuffer | ArrayBufferView;

export interface InvokeOptions {
  headers?: Record<string, string>;
}

interface BridgeInternals {
  invoke(command: string, payload?: InvokePayload, options?: InvokeOptions): Promise<unknown>;
  metadata: { windowLabel: string; webviewLabel: string };
}

declare global {
  interface Window {
    __VASKEL_INTERNALS__?: BridgeInternals;
  }
}

function internals(): BridgeInternals {
  const bridge = window.__VASKEL_INTERNALS__;
  if (!bridge) throw new TypeError('The shell bridge is not available');
  return bridge;
}

// Sends one request; resolves with the result, rejects with the shell's error text.
export function invoke<T = unknown>(
  command: string,
  payload: InvokePayload = {},
  options: InvokeOptions = {},
): Promise<T> {
  try {
    return internals().invoke(command, payload, options) as Promise<T>;
  } catch (error) {
    return Promise.reject(error);
  }
}

// The label of the window that shows this page.
export function currentWindowLabel(): string {
  return internals().metadata.windowLabel;
}
