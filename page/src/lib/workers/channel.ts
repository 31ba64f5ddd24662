// The one request/response channel between a thread and a worker (a Worker, or a message port to
// one), typed by the jobs that the worker offers. Each call carries an id, so answers may come in
// any order. A call takes an AbortSignal: once it fires, the call rejects at once with the
// signal's reason (an AbortError), a late answer is dropped, and the worker is told to cancel the
// job, which fires the job's own signal there. A job inside a long synchronous step sees that
// signal only when the step ends; work that must stop sooner is stopped by terminating the worker,
// after which `fail` rejects every call still waiting.

// What a worker's global scope and a message port both offer.
export interface ChannelEndpoint {
  onmessage: ((event: MessageEvent) => void) | null;
  postMessage(message: unknown, transfer: Transferable[]): void;
}

export interface Job<Request, Reply> {
  request: Request;
  reply: Reply;
}

// The jobs of a worker by kind.
export type Jobs<J> = { [K in keyof J]: Job<unknown, unknown> };

type Kind<J> = keyof J & string;
type RequestOf<J extends Jobs<J>, K extends keyof J> = J[K]['request'];
type ReplyOf<J extends Jobs<J>, K extends keyof J> = J[K]['reply'];

// A job sent with this id is a notice: it gets no answer and cannot be cancelled.
const NOTICE = 0;

type ChannelMessage = { type: 'job'; id: number; kind: string; request: unknown } | { type: 'cancel'; id: number };

type ChannelAnswer = { id: number; ok: true; reply: unknown } | { id: number; ok: false; message: string };

export interface CallOptions {
  // Handed over to the worker with the request (no longer usable here).
  transfer?: Transferable[];
  signal?: AbortSignal;
}

interface WaitingCall {
  resolve(reply: unknown): void;
  reject(error: unknown): void;
  // Stops listening to the call's signal.
  detach(): void;
}

export function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function abortReason(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException('The call was aborted', 'AbortError');
}

// The calling side.
export class WorkerChannel<J extends Jobs<J>> {
  private readonly waiting = new Map<number, WaitingCall>();
  private nextId = NOTICE + 1;

  constructor(private readonly endpoint: ChannelEndpoint) {
    endpoint.onmessage = (event) => this.settle(event.data as ChannelAnswer);
  }

  call<K extends Kind<J>>(kind: K, request: RequestOf<J, K>, { transfer = [], signal }: CallOptions = {}): Promise<ReplyOf<J, K>> {
    if (signal?.aborted) return Promise.reject(abortReason(signal));
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      const abort = () => {
        this.waiting.delete(id);
        this.post({ type: 'cancel', id }, []);
        reject(abortReason(signal!));
      };
      signal?.addEventListener('abort', abort, { once: true });
      const detach = () => signal?.removeEventListener('abort', abort);
      this.waiting.set(id, { resolve: resolve as (reply: unknown) => void, reject, detach });
      try {
        this.post({ type: 'job', id, kind, request }, transfer);
      } catch (error) {
        this.waiting.delete(id);
        detach();
        reject(error);
      }
    });
  }

  // Sends a job that is not answered.
  notify<K extends Kind<J>>(kind: K, request: RequestOf<J, K>, transfer: Transferable[] = []): void {
    this.post({ type: 'job', id: NOTICE, kind, request }, transfer);
  }

  // Rejects every call still waiting with `error` (the worker is gone).
  fail(error: Error): void {
    for (const call of this.waiting.values()) {
      call.detach();
      call.reject(error);
    }
    this.waiting.clear();
  }

  private post(message: ChannelMessage, transfer: Transferable[]): void {
    this.endpoint.postMessage(message, transfer);
  }

  private settle(answer: ChannelAnswer): void {
    const call = this.waiting.get(answer.id);
    if (!call) return;
    this.waiting.delete(answer.id);
    call.detach();
    if (answer.ok) call.resolve(answer.reply);
    else call.reject(new Error(answer.message));
  }
}

// A reply and what is handed over with it.
export interface Answer<Reply> {
  reply: Reply;
  transfer?: Transferable[];
}

type Handled<Reply> = [Reply] extends [void] ? void | Promise<void> : Answer<Reply> | Promise<Answer<Reply>>;

export type JobHandlers<J extends Jobs<J>> = {
  [K in keyof J]: (request: RequestOf<J, K>, signal: AbortSignal) => Handled<ReplyOf<J, K>>;
};

// The worker's side: runs each job that arrives on `endpoint` with its handler and answers it,
// unless the job was cancelled meanwhile. A notice that fails fails the worker.
export function serveJobs<J extends Jobs<J>>(endpoint: ChannelEndpoint, handlers: JobHandlers<J>): void {
  const running = new Map<number, AbortController>();

  async function answer(id: number, kind: Kind<J>, request: unknown): Promise<void> {
    const job = new AbortController();
    running.set(id, job);
    let message: ChannelAnswer;
    let transfer: Transferable[] = [];
    try {
      const answered = (await handlers[kind](request as RequestOf<J, typeof kind>, job.signal)) as Answer<unknown>;
      message = { id, ok: true, reply: answered.reply };
      transfer = answered.transfer ?? [];
    } catch (error) {
      message = { id, ok: false, message: errorMessage(error) };
    } finally {
      running.delete(id);
    }
    if (!job.signal.aborted) endpoint.postMessage(message, transfer);
  }

  async function noticed(kind: Kind<J>, request: unknown): Promise<void> {
    try {
      await handlers[kind](request as RequestOf<J, typeof kind>, new AbortController().signal);
    } catch (error) {
      queueMicrotask(() => {
        throw error;
      });
    }
  }

  endpoint.onmessage = (event) => {
    const message = event.data as ChannelMessage;
    if (message.type === 'cancel') running.get(message.id)?.abort();
    else if (message.id === NOTICE) void noticed(message.kind as Kind<J>, message.request);
    else void answer(message.id, message.kind as Kind<J>, message.request);
  };
}
