export type State = Record<string, unknown>;
export type Listener = (state: State) => void;

const ELEMENT_KEY = /^(\w+)\[(\d+)\]$/;

/**
 * The page's copy of its controller's state: a snapshot from `connect`, then numbered patches.
 * A patch names whole fields, or one element of a list as `name[index]`.
 */
export class StateMirror {
  private state: State = {};
  private seq = -1;
  private listeners = new Set<Listener>();

  get current(): State {
    return this.state;
  }

  /** Whether a snapshot from the controller is in. */
  get connected(): boolean {
    return this.seq >= 0;
  }

  applySnapshot(state: State, seq: number): void {
    this.state = { ...state };
    this.seq = seq;
    this.notify();
  }

  /** Applies a patch in one step; patches not newer than what the mirror holds are dropped. */
  applyPatch(seq: number, patch: State): boolean {
    if (seq <= this.seq) return false;
    this.seq = seq;
    const next = { ...this.state };
    for (const [key, value] of Object.entries(patch)) {
      const element = ELEMENT_KEY.exec(key);
      if (element) {
        const [, name, index] = element;
        const list = Array.isArray(next[name]) ? [...(next[name] as unknown[])] : [];
        list[Number(index)] = value;
        next[name] = list;
      } else {
        next[key] = value;
      }
    }
    this.state = next;
    this.notify();
    return true;
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private notify(): void {
    for (const listener of this.listeners) listener(this.state);
  }
}
