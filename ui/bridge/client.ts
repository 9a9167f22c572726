import { StateMirror, type State } from './state_mirror';

export type Json = unknown;
export type EventHandler = (payload: Json) => void;

/** What the host's bridge object offers the page (see host/src/bridge.h). */
export interface HostBridgeObject {
  call(id: number, name: string, args: string): void;
  toPage: { connect(handler: (message: string) => void): void };
}

interface Reply {
  reply: number;
  ok: boolean;
  result?: Json;
  error?: { message: string };
}

interface PageEvent {
  event: string;
  payload: Json;
}

export class BridgeError extends Error {}

/** One window's connection to its C++ controller. */
export class Bridge {
  readonly state = new StateMirror();
  private nextId = 1;
  private pending = new Map<number, { resolve: (v: Json) => void; reject: (e: BridgeError) => void }>();
  private handlers = new Map<string, Set<EventHandler>>();

  constructor(private readonly host: HostBridgeObject) {
    host.toPage.connect((message) => this.receive(JSON.parse(message) as Reply | PageEvent));
  }

  /** Calls an action with named arguments; rejects with the action's message. */
  call(name: string, args: Record<string, Json> = {}): Promise<Json> {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.host.call(id, name, JSON.stringify(args));
    });
  }

  /** Fetches the whole state; later `state` events patch it. */
  async connect(): Promise<State> {
    const answer = (await this.call('connect')) as { state: State; seq: number };
    this.state.applySnapshot(answer.state, answer.seq);
    return answer.state;
  }

  on(event: string, handler: EventHandler): () => void {
    const set = this.handlers.get(event) ?? new Set<EventHandler>();
    set.add(handler);
    this.handlers.set(event, set);
    return () => set.delete(handler);
  }

  private receive(message: Reply | PageEvent): void {
    if ('reply' in message) {
      const waiter = this.pending.get(message.reply);
      this.pending.delete(message.reply);
      if (message.ok) waiter?.resolve(message.result ?? null);
      else waiter?.reject(new BridgeError(message.error?.message ?? 'unknown error'));
      return;
    }
    if (message.event === 'state') {
      const { seq, patch } = message.payload as { seq: number; patch: State };
      this.state.applyPatch(seq, patch);
    }
    for (const handler of this.handlers.get(message.event) ?? []) handler(message.payload);
  }
}

declare global {
  interface Window {
    qt?: { webChannelTransport: unknown };
    QWebChannel?: new (
      transport: unknown,
      ready: (channel: { objects: { bridge: HostBridgeObject } }) => void,
    ) => unknown;
    vanteloBridge?: Promise<Bridge>;
  }
}

/** The window's bridge, created once when the host's channel is ready. */
export function hostBridge(): Promise<Bridge> {
  window.vanteloBridge ??= new Promise((resolve, reject) => {
    if (!window.QWebChannel || !window.qt) {
      reject(new BridgeError('the host bridge is not available'));
      return;
    }
    new window.QWebChannel(window.qt.webChannelTransport, (channel) =>
      resolve(new Bridge(channel.objects.bridge)),
    );
  });
  return window.vanteloBridge;
}
