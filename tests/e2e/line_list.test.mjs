// The line list in the real window: editing a line, line previews, Space, and search.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { answerDialog, callBridge, connectedMain, launch, makeTestVideo } from './harness.mjs';

const folder = mkdtempSync(join(tmpdir(), 'vantelo-lines-'));
const video = join(folder, 'talk.mp4');
const subtitles = join(folder, 'talk.srt');
const poll = { polling: 100, timeout: 15000 };
const NEEDLE_ROW = 55;


function clock(ms) {
  const s = Math.floor(ms / 1000);
  return `00:00:${String(s).padStart(2, '0')},${String(ms % 1000).padStart(3, '0')}`;
}

const state = (page) => page.evaluate(async () => (await window.vanteloBridge).state.current);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

describe('the line list', () => {
  let app;
  let main;
  before(async () => {
    makeTestVideo(video, { seconds: 20 });
    const entries = [];
    for (let i = 0; i < 80; i++)
      entries.push(`${i + 1}\n${clock(i * 250)} --> ${clock(i * 250 + 3000)}\n${i === NEEDLE_ROW ? 'A Needle here' : `Line ${i + 1}`}\n`);
    writeFileSync(subtitles, entries.join('\n'));
    app = await launch();
    main = await connectedMain(app);
    await Promise.all([callBridge(main, 'newVideo'), answerDialog(app, 'Select a video', 'file', video)]);
    await Promise.all([callBridge(main, 'loadSrtFromComputer'), answerDialog(app, 'Select srt file', 'file', subtitles)]);
    await main.waitForSelector('.outline .row[data-index="0"]');
    await main.evaluate(async () => {
      const bridge = await window.vanteloBridge;
      window.busyEvents = 0;
      bridge.on('lineBusy', () => window.busyEvents++);
    });
  });
  after(async () => {
    await app.close();
    rmSync(folder, { recursive: true, force: true });
  });

  it('opens the editor on a double click, and Enter in PENDING_END_MARK does not', async () => {
    await main.click('.outline .row[data-index="2"]', { count: 2 });
    await main.waitForSelector('.editline textarea');
    assert.equal(await main.$eval('.editline textarea', (t) => t.value), 'Line 3');
    await main.keyboard.press('Escape');
    await main.waitForFunction(() => !document.querySelector('.editline'), poll);

    await main.keyboard.press('KeyZ');
    await main.waitForFunction(async () => (await window.vanteloBridge).state.current.mode === 'PENDING_END_MARK', poll);
    await main.keyboard.press('Enter');
    await sleep(400);
    assert.equal(await main.$('.editline'), null);
    await main.keyboard.press('Escape');
  });

  it('saves a text with a Shift+Enter line break, shown as a space in the row', async () => {
    await main.click('.outline .row[data-index="4"]');
    await main.keyboard.press('Enter');
    await main.waitForSelector('.editline textarea');
    await main.$eval('.editline textarea', (t) => t.select());
    await main.keyboard.type('First');
    await main.keyboard.down('Shift');
    await main.keyboard.press('Enter');
    await main.keyboard.up('Shift');
    await main.keyboard.type('Second');
    await main.keyboard.press('Enter');
    await main.waitForFunction(() => !document.querySelector('.editline'), poll);
    assert.equal((await state(main)).srtArray[4].text, 'First\nSecond');
    assert.equal(await main.$eval('.outline .row[data-index="4"] .text', (t) => t.textContent), 'First Second');
  });

  it('plays a line from its play button, and again at once without a busy state', async () => {
    const playing = () =>
      main.waitForFunction(async () => {
        const player = document.getElementById('audio-player');
        return !player.paused && (await window.vanteloBridge).state.current.isAudioPreviewPlaying;
      }, poll);
    await main.hover('.outline .row[data-index="7"]');
    await main.click('.outline .row[data-index="7"] .btn-speaker');
    await playing();
    assert.equal(await main.evaluate(() => window.busyEvents), 2, 'busy while the audio was made, then not');
    assert.equal((await state(main)).startIndex, 7);

    await main.evaluate(() => document.getElementById('audio-player').pause());
    await main.click('.outline .row[data-index="7"] .btn-speaker');
    await playing();
    assert.equal(await main.evaluate(() => window.busyEvents), 2, 'the cached line plays without a busy state');
  });

  it('plays the pending line on Space', async () => {
    await main.evaluate(() => document.getElementById('audio-player').pause());
    await main.keyboard.press('Escape');
    await main.click('.outline .row[data-index="9"]');
    await main.waitForFunction(async () => (await window.vanteloBridge).state.current.mode === 'PENDING_END_SELECT', poll);
    await main.evaluate(() => {
      window.played = [];
      const player = document.getElementById('audio-player');
      player.addEventListener('play', () => window.played.push(decodeURIComponent(player.currentSrc)));
    });
    await main.keyboard.press('Space');
    await main.waitForFunction(() => window.played.some((source) => source.endsWith('_9.mp3')), poll);
  });

  it('acts once on Space and ArrowDown after a click on a play button or a toolbar button', async () => {
    const startIndex = async () => (await state(main)).startIndex;
    await main.evaluate(() => {
      window.played = [];
      const player = document.getElementById('audio-player');
      player.pause();
      player.addEventListener('play', () => window.played.push(decodeURIComponent(player.currentSrc)));
    });
    await main.keyboard.press('Escape');
    await main.$eval('.outline', (list) => (list.scrollTop = 0));
    await main.waitForSelector('.outline .row[data-index="3"]');
    await main.hover('.outline .row[data-index="3"]');
    // The second click plays the cached audio: no busy spinner takes the button's place meanwhile.
    for (const plays of [1, 2]) {
      await main.click('.outline .row[data-index="3"] .btn-speaker');
      await main.waitForFunction((n) => window.played.filter((source) => source.endsWith('_3.mp3')).length >= n, poll, plays);
      await main.evaluate(() => document.getElementById('audio-player').pause());
    }
    assert.equal(await main.evaluate(() => document.activeElement === document.body), true, 'the click left the focus alone');
    await main.evaluate(() => {
      document.getElementById('audio-player').pause();
      window.played = [];
    });

    await main.keyboard.press('ArrowDown');
    await main.waitForFunction(async () => (await window.vanteloBridge).state.current.startIndex === 4, poll);
    await main.keyboard.press('Space');
    await main.waitForFunction(() => window.played.some((source) => source.endsWith('_4.mp3')), poll);
    await sleep(400);
    assert.equal(await startIndex(), 4, 'the play button of line 3 did not click itself again');
    assert.deepEqual(await main.evaluate(() => window.played.filter((source) => !source.endsWith('_4.mp3'))), []);

    // A toolbar button keeps no focus either: Mark start once, then Space plays and marks nothing.
    await main.evaluate(() => document.getElementById('audio-player').pause());
    await main.click('.topbutton.mark-start');
    await main.waitForFunction(async () => (await window.vanteloBridge).state.current.mode === 'PENDING_END_MARK', poll);
    assert.equal(await main.evaluate(() => document.activeElement === document.body), true);
    await main.keyboard.press('Escape');
    await main.waitForFunction(async () => (await window.vanteloBridge).state.current.mode !== 'PENDING_END_MARK', poll);
    await main.keyboard.press('Space');
    await sleep(400);
    assert.notEqual((await state(main)).mode, 'PENDING_END_MARK', 'Space did not press Mark start again');
  });

  it('finds a line beyond the first screen and scrolls to it', async () => {
    await main.$eval('.outline', (list) => (list.scrollTop = 0));
    await main.waitForFunction((row) => !document.querySelector(`.outline .row[data-index="${row}"]`), poll, NEEDLE_ROW);
    await main.click('.outline-search-open');
    await main.keyboard.type('needle');
    await main.waitForSelector(`.outline .row[data-index="${NEEDLE_ROW}"].search-current`);
    assert.equal(await main.$eval('.outline-search-count', (c) => c.textContent), '1 / 1');
    const startIndex = (await state(main)).startIndex;
    await main.keyboard.press('Escape');
    await main.waitForFunction(() => !document.querySelector('.search-match'), poll);
    assert.equal((await state(main)).startIndex, startIndex, 'the search leaves the selection alone');
  });

  it('clips every match, a run of adjacent matches as one clip, and one Undo takes them all back', async () => {
    const before = (await state(main)).clips.length;
    await main.click('.outline-search-open');
    // "Line 7" and "Line 70" to "Line 79": line 7 alone, and the run of lines 70 to 79.
    await main.keyboard.type('Line 7');
    await main.waitForFunction(() => document.querySelector('.outline-search-count').textContent === '1 / 11', poll);
    await main.click('.outline-search-clip');
    await main.waitForFunction(() => /2 clips made from the matches/.test(document.body.textContent), poll);
    const clips = (await state(main)).clips.slice(before).map((clip) => [clip.startIndex, clip.endIndex]);
    assert.deepEqual(clips, [[6, 6], [69, 78]]);
    await main.keyboard.press('Escape');
    await main.keyboard.down('Control');
    await main.keyboard.press('KeyZ');
    await main.keyboard.up('Control');
    await main.waitForFunction((n) => window.vanteloBridge.then((b) => b.state.current.clips.length === n), poll, before);
  });
});
