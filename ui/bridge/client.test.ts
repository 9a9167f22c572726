import { describe, expect, it } from 'vitest';
import { Bridge, BridgeError } from './client';
import { fakeHost } from './fake_host';

describe('Bridge', () => {
  it('sends named arguments and resolves with the result', async () => {
    const { host, calls, post } = fakeHost();
    const bridge = new Bridge(host);
    const answer = bridge.call('onClickRowOutline', { index: 5, shift: true });
    expect(calls).toEqual([{ id: 1, name: 'onClickRowOutline', args: { index: 5, shift: true } }]);
    post({ reply: 1, ok: true, result: null });
    await expect(answer).resolves.toBeNull();
  });

  it('rejects with the message of a refused call', async () => {
    const { host, post } = fakeHost();
    const answer = new Bridge(host).call('foo');
    post({ reply: 1, ok: false, error: { message: 'command foo not found' } });
    await expect(answer).rejects.toEqual(new BridgeError('command foo not found'));
  });

  it('applies state patches that arrive before the answer of the action that caused them', async () => {
    const { host, post } = fakeHost();
    const bridge = new Bridge(host);
    const connected = bridge.connect();
    post({ reply: 1, ok: true, result: { state: { mode: 'EMPTY' }, seq: 0 } });
    await connected;
    const action = bridge.call('newVideo');
    post({ event: 'state', payload: { seq: 1, patch: { mode: 'EMPTY_VIDEO_LOADED' } } });
    post({ reply: 2, ok: true, result: null });
    await action;
    expect(bridge.state.current.mode).toBe('EMPTY_VIDEO_LOADED');
  });

  it('passes other events to their listeners until they unsubscribe', () => {
    const { host, post } = fakeHost();
    const bridge = new Bridge(host);
    const received: unknown[] = [];
    const stop = bridge.on('update_clips', (payload) => received.push(payload));
    post({ event: 'update_clips', payload: { clips: [] } });
    stop();
    post({ event: 'update_clips', payload: { clips: [1] } });
    expect(received).toEqual([{ clips: [] }]);
  });
});
