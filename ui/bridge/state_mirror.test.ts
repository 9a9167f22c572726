import { describe, expect, it, vi } from 'vitest';
import { StateMirror } from './state_mirror';

describe('StateMirror', () => {
  it('merges whole fields and list elements named as name[index]', () => {
    const mirror = new StateMirror();
    mirror.applySnapshot({ mode: 'READY', srtArray: [{ text: 'a' }, { text: 'b' }], clips: [] }, 3);
    mirror.applyPatch(4, { mode: 'PENDING_END_SELECT', 'srtArray[1]': { text: 'B' } });
    expect(mirror.current).toEqual({
      mode: 'PENDING_END_SELECT',
      srtArray: [{ text: 'a' }, { text: 'B' }],
      clips: [],
    });
  });

  it('drops patches that are not newer than what it holds', () => {
    const mirror = new StateMirror();
    mirror.applySnapshot({ mode: 'READY' }, 5);
    expect(mirror.applyPatch(5, { mode: 'EMPTY' })).toBe(false);
    expect(mirror.applyPatch(4, { mode: 'EMPTY' })).toBe(false);
    expect(mirror.current.mode).toBe('READY');
  });

  it('notifies once per patch and keeps earlier states unchanged', () => {
    const mirror = new StateMirror();
    mirror.applySnapshot({ clips: [1] }, 0);
    const before = mirror.current;
    const listener = vi.fn();
    mirror.subscribe(listener);
    mirror.applyPatch(1, { clips: [1, 2], mode: 'READY' });
    expect(listener).toHaveBeenCalledTimes(1);
    expect(before).toEqual({ clips: [1] });
  });
});
