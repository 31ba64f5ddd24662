// Marks the body with the platform: `os-mac` on macOS, `os-win` everywhere else.

// Operating-system facts that the shell defines before the page's script runs.
interface OsFactsRecord {
  platform: string;
}

declare global {
  interface Window {
    OsFacts?: OsFactsRecord;
  }
}

const APPLE_USER_AGENT = /Mac|iPhone|iPad|iPod/i;

// Throws a TypeError outside the shell, where no OsFacts exists.
function readPlatformName(): string {
  const facts = window.OsFacts;
  if (!facts) throw new TypeError('OsFacts is not defined');
  return facts.platform;
}

function isMac(): boolean {
  try {
    return readPlatformName() === 'macos';
  } catch (error) {
    console.error(error);
    return APPLE_USER_AGENT.test(navigator.userAgent);
  }
}

export async function applyOsClass(): Promise<void> {
  const mac = isMac();
  document.body.classList.toggle('os-mac', mac);
  document.body.classList.toggle('os-win', !mac);
}
