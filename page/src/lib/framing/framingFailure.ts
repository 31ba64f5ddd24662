// The error of a framing that gave no file: the framed canvas too large to hold pixels, or its
// pixels failing in the PNG coder. The one message for both is the page's; the coder's own
// reason goes to the console.

export const FRAMING_FAILED = 'Canvas to blob failed';

function isAbort(error: unknown): boolean {
  return error instanceof Error && error.name === 'AbortError';
}

// The error to throw for `codecError`; an aborted job stays aborted.
export function framingFailure(codecError: unknown): unknown {
  if (isAbort(codecError)) return codecError;
  console.error('PNG encoding failed:', codecError);
  return new Error(FRAMING_FAILED);
}
