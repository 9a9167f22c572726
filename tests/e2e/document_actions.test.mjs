// A whole session through the real host: dialogs answered with xdotool, the real FFmpeg cutting.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, it } from 'node:test';
import { answerDialog, callBridge, connectedMain, launch, makeTestVideo } from './harness.mjs';

const home = mkdtempSync(join(tmpdir(), 'vantelo-session-'));
const video = join(home, 'media', 'talk.mp4');
const subtitles = join(home, 'media', 'talk.srt');
const project = join(home, 'media', 'talk.vnl');

after(() => rmSync(home, { recursive: true, force: true }));

async function callAnswering(app, page, action, dialogTitle, path) {
  const [result, answered] = await Promise.all([callBridge(page, action), answerDialog(app, dialogTitle, 'file', path)]);
  assert.equal(answered, 0, `the dialog "${dialogTitle}" was answered`);
  return result;
}

const state = (page) => page.evaluate(async () => (await window.vanteloBridge).state.current);

it('opens a video and subtitles, makes and exports a clip, saves, and reopens after a restart', async () => {
  mkdirSync(join(home, 'media'), { recursive: true });
  makeTestVideo(video, { seconds: 6 });
  writeFileSync(subtitles, '1\n00:00:01,000 --> 00:00:02,000\nOne\n\n2\n00:00:02,000 --> 00:00:03,500\nTwo\n\n3\n00:00:04,000 --> 00:00:05,000\nThree\n');

  let app = await launch({ home });
  try {
    let main = await connectedMain(app);
    assert.deepEqual(await callAnswering(app, main, 'newVideo', 'Select a video', video), { result: null });
    assert.equal((await state(main)).mode, 'EMPTY_VIDEO_LOADED');
    await callAnswering(app, main, 'loadSrtFromComputer', 'Select srt file', subtitles);
    assert.equal((await state(main)).srtArray.length, 3);

    await callBridge(main, 'onClickRowOutline', { index: 0 });
    await callBridge(main, 'onClickRowOutline', { index: 1, shift: true });
    await callBridge(main, 'createClip');
    const [clip] = (await state(main)).clips;
    assert.equal(clip.duration, 2500);

    const exported = await callBridge(main, 'exportClip', { clipId: clip.id });
    assert.equal(exported.result, join(home, 'Videos', 'Vantelo', 'talk_1_2.mp4'));
    const streams = execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_type', '-of', 'csv=p=0', exported.result]);
    assert.equal(String(streams).trim(), 'video\naudio');

    await callAnswering(app, main, 'saveProject', 'Save Project', project);
    assert.equal((await state(main)).projectFilePath, project);
    await main.evaluate(() => setTimeout(() => window.close(), 10));
    assert.equal((await app.exited).code, 0);
    await app.close();

    app = await launch({ home });
    main = await connectedMain(app);
    await callAnswering(app, main, 'openProject', 'Open Project', project);
    const reopened = await state(main);
    assert.equal(reopened.mode, 'READY');
    assert.equal(reopened.inputVideoPath, video);
    assert.deepEqual(reopened.clips, [clip]);
    assert.equal(reopened.srtArray[2].text, 'Three');
  } finally {
    await app.close();
  }
});
