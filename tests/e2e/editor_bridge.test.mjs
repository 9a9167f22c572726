import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';
import { callBridge, connectedMain, launch } from './harness.mjs';

let app;
let main;
before(async () => {
  app = await launch();
  main = await connectedMain(app);
});
after(() => app.close());

it('connects to the editor store and receives its whole state', async () => {
  const state = await main.evaluate(async () => (await window.vanteloBridge).state.current);
  assert.equal(state.mode, 'EMPTY');
  assert.deepEqual(state.clips, []);
  assert.equal(state.sortClip, 'START_END_ASC');
  assert.equal(state.projectFilePath, null);
});

it('applies an action\'s patch before the action\'s answer arrives', async () => {
  const seen = await main.evaluate(async () => {
    const bridge = await window.vanteloBridge;
    const order = [];
    const stop = bridge.on('state', (payload) => order.push(Object.keys(payload.patch).join(',')));
    await bridge.call('toggleAudioPlayer', { playing: true });
    order.push('answer');
    stop();
    return { order, playing: bridge.state.current.isAudioPreviewPlaying };
  });
  assert.deepEqual(seen, { order: ['isAudioPreviewPlaying', 'answer'], playing: true });
});

it('refuses unknown actions and mistyped arguments', async () => {
  assert.deepEqual(await callBridge(main, 'foo'), { error: 'command foo not found' });
  assert.deepEqual(await callBridge(main, 'toggleAudioPlayer', { playing: 'yes' }), {
    error: 'invalid args `playing` for command `toggleAudioPlayer`',
  });
});
