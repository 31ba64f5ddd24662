// Gives the memory of a large buffer back at once instead of at the next garbage collection:
// transferring it into a message that is never delivered detaches it here and frees its bytes
// when the channel closes. The buffer (and every view on it) is empty afterwards.
export function releaseBuffer(buffer: ArrayBufferLike): void {
  if (!(buffer instanceof ArrayBuffer) || typeof MessageChannel === 'undefined') return;
  const { port1, port2 } = new MessageChannel();
  port1.postMessage(null, [buffer]);
  port1.close();
  port2.close();
}
