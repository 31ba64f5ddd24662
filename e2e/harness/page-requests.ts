// Bridge requests sent from the page that the test starts now and collects later, so that it
// can drive a dialog (or anything else) while the request is still waiting for its answer.
import type { WebDriver } from 'selenium-webdriver';
import type { InvokeResult } from './app.js';

export interface RequestOptions {
  headers?: Record<string, string>;
}

// Sends `command` from the page and returns at once with a handle on its outcome. A Buffer
// payload travels as a raw Uint8Array body, anything else as JSON.
export async function startPageRequest(
  driver: WebDriver,
  command: string,
  payload: unknown = {},
  options: RequestOptions = {},
): Promise<number> {
  const bytes = Buffer.isBuffer(payload) ? payload.toString('base64') : null;
  return driver.executeScript(
    `const [command, payload, bytes, options] = arguments;
     const requests = (window.__e2eRequests ??= { next: 0, outcomes: {} });
     const id = requests.next++;
     let body = payload;
     if (bytes !== null) {
       const text = atob(bytes);
       body = new Uint8Array(text.length);
       for (let i = 0; i < text.length; i++) body[i] = text.charCodeAt(i);
     }
     requests.outcomes[id] = null;
     window.__VASKEL_INTERNALS__.invoke(command, body, options).then(
       (value) => { requests.outcomes[id] = { ok: true, value }; },
       (error) => { requests.outcomes[id] = { ok: false, error: String(error) }; });
     return id;`,
    command,
    bytes === null ? payload : null,
    bytes,
    options,
  );
}

// The outcome of a started request, or null while it is still waiting.
export async function pageRequestOutcome(driver: WebDriver, id: number): Promise<InvokeResult | null> {
  return driver.executeScript(
    'const o = window.__e2eRequests && window.__e2eRequests.outcomes[arguments[0]]; return o ?? null;',
    id,
  );
}

export async function awaitPageRequest(driver: WebDriver, id: number, timeoutMs = 20_000): Promise<InvokeResult> {
  let outcome: InvokeResult | null = null;
  await driver.wait(async () => (outcome = await pageRequestOutcome(driver, id)) !== null, timeoutMs,
    `the request ${id} was not answered`);
  return outcome!;
}

export async function requestFromPage(
  driver: WebDriver,
  command: string,
  payload: unknown = {},
  options: RequestOptions = {},
): Promise<InvokeResult> {
  return awaitPageRequest(driver, await startPageRequest(driver, command, payload, options));
}

// `plugin:fs|write_file` exactly as the page sends it: the bytes as a raw body, the path
// percent-encoded in a header and the options header holding the text "undefined".
export async function writeFileFromPage(driver: WebDriver, path: string, bytes: Buffer): Promise<InvokeResult> {
  return requestFromPage(driver, 'plugin:fs|write_file', bytes, {
    headers: { path: encodeURIComponent(path), options: 'undefined' },
  });
}
