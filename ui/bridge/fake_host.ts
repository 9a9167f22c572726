import { Bridge, type HostBridgeObject } from './client';
import type { State } from './state_mirror';

/** For tests: a host that records calls, answers each with null, and lets the test post messages. */
export function fakeHost() {
  const calls: { id: number; name: string; args: unknown }[] = [];
  let toPage: (message: string) => void = () => {};
  const post = (message: unknown) => toPage(JSON.stringify(message));
  const host: HostBridgeObject = {
    call: (id, name, args) => calls.push({ id, name, args: JSON.parse(args) }),
    toPage: { connect: (handler) => (toPage = handler) },
  };
  return { host, calls, post };
}

/** For view tests: a bridge whose state is the given snapshot and whose calls are recorded. */
export function fakeBridge(state: State) {
  const { host, calls, post } = fakeHost();
  const bridge = new Bridge(host);
  bridge.state.applySnapshot(state, 0);
  let seq = 0;
  return {
    bridge,
    /** The actions called, without their ids. */
    calls: () => calls.map(({ name, args }) => ({ name, args })),
    /** Answers a call by its position in the order of calls. */
    answer: (index: number, result: unknown) => post({ reply: calls[index].id, ok: true, result }),
    patch: (fields: State) => post({ event: 'state', payload: { seq: ++seq, patch: fields } }),
    event: (name: string, payload: unknown) => post({ event: name, payload }),
  };
}
