// What the page-side scripts of this folder define and read in the page.

interface BridgeSettings {
  windowLabel: string;
  webviewLabel: string;
  invokeKey: string;
}

interface VaskelInternals {
  invoke(command: string, payload?: unknown, options?: { headers?: unknown }): Promise<unknown>;
  metadata: { windowLabel: string; webviewLabel: string };
}

interface OsFacts {
  eol: string;
  os_type: string;
  platform: string;
  family: string;
  version: string;
  arch: string;
  exe_extension: string;
}

interface Window {
  readonly __VASKEL_INTERNALS__: VaskelInternals;
  readonly OsFacts: OsFacts;
}
