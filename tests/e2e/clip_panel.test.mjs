// The clip panel and the preview dialog in the real window, with a generated video and the real FFmpeg.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { answerDialog, callBridge, connectedMain, launch, makeTestVideo } from './harness.mjs';

const folder = mkdtempSync(join(tmpdir(), 'vantelo-clips-'));
const video = join(folder, 'talk.mp4');
const subtitles = join(folder, 'talk.srt');
const poll = { polling: 100, timeout: 15000 };


const state = (page) => page.evaluate(async () => (await window.vanteloBridge).state.current);

/** Records the page's calls of one bridge command. */
async function recordCalls(page, name) {
  await page.evaluate(async (command) => {
    const bridge = await window.vanteloBridge;
    window.recorded = [];
    const call = bridge.call.bind(bridge);
    bridge.call = (called, args) => {
      if (called === command) window.recorded.push(args);
      return call(called, args);
    };
  }, name);
}

describe('the clip panel', () => {
  let app;
  let main;
  before(async () => {
    makeTestVideo(video, { seconds: 8, size: '320x240' });
    writeFileSync(subtitles, [0, 1, 2, 3, 4, 5].map((i) =>
      `${i + 1}\n00:00:0${i},000 --> 00:00:0${i},900\nLine ${i + 1}\n`).join('\n'));
    app = await launch();
    main = await connectedMain(app);
    await Promise.all([callBridge(main, 'newVideo'), answerDialog(app, 'Select a video', 'file', video)]);
    await Promise.all([callBridge(main, 'loadSrtFromComputer'), answerDialog(app, 'Select srt file', 'file', subtitles)]);
    for (const [first, last] of [[0, 1], [2, 4]]) {
      await main.click(`.outline .row[data-index="${first}"]`);
      await main.keyboard.down('Shift');
      await main.click(`.outline .row[data-index="${last}"]`);
      await main.keyboard.up('Shift');
      await main.keyboard.press('KeyC');
      await main.waitForFunction((n) => document.querySelectorAll('.clips .item').length === n, poll, first ? 2 : 1);
    }
  });
  after(async () => {
    await app.close();
    rmSync(folder, { recursive: true, force: true });
  });

  it('lists the clips with their ranges and durations', async () => {
    const rows = await main.$$eval('.clips .item .desc', (items) => items.map((d) => d.textContent));
    assert.deepEqual(rows, ['Line 1[1-2]2 sec', 'Line 3[3-5]3 sec']);
  });

  it('renames a clip in place and broadcasts the new title', async () => {
    await main.evaluate(async () => {
      const bridge = await window.vanteloBridge;
      window.broadcasts = [];
      bridge.on('update_clips', (payload) => window.broadcasts.push(payload.clips.map((c) => c.title)));
    });
    await main.click('.clips .item:nth-child(1)', { count: 2 });
    await main.waitForSelector('#input-edit-title');
    await main.keyboard.type('Opening');
    await main.keyboard.press('Enter');
    await main.waitForFunction(() => window.broadcasts.length > 0, poll);
    assert.deepEqual(await main.evaluate(() => window.broadcasts.at(-1)), ['Opening', null]);
    assert.equal(await main.$eval('.clips .item:nth-child(1) .text', (t) => t.textContent), 'Opening');
  });

  it('quick-exports from the context menu with a toast whose Show File reveals the file', async () => {
    await recordCalls(main, 'show_in_folder');
    await main.click('.clips .item:nth-child(2)', { button: 'right' });
    await main.waitForSelector('.clip-menu');
    const items = await main.$$eval('.clip-menu .bp6-menu-item', (all) => all.map((i) => i.textContent));
    assert.deepEqual(items, ['Edit Selection', 'Audio Preview', 'Video Preview', 'Quick Export', 'Delete']);
    const [quickExport] = await main.$$('xpath/.//a[contains(., "Quick Export")]');
    await quickExport.click();
    await main.waitForSelector('.bp6-toast', { timeout: 30000 });
    assert.match(await main.$eval('.bp6-toast', (t) => t.textContent), /Clip export complete\./);
    const [showFile] = await main.$$('xpath/.//*[contains(@class, "bp6-toast")]//a[contains(., "Show File")] | .//*[contains(@class, "bp6-toast")]//button[contains(., "Show File")]');
    await showFile.click();
    const recorded = await main.evaluate(() => window.recorded);
    assert.equal(recorded.length, 1);
    assert.match(recorded[0].path, /\/Videos\/Vantelo\/talk_3_5\.mp4$/);
  });

  it('plays the audio preview, and a second preview starts without preparing', async () => {
    await main.click('.clips .item:nth-child(1)');
    await callBridge(main, 'previewClip', { type: 'AUDIO' });
    await main.waitForFunction(() => {
      const player = document.getElementById('audio-player-preview-clip');
      return player && !player.paused && player.currentTime > 0;
    }, poll);
    await main.keyboard.press('Escape');
    await main.waitForFunction(async () => !(await window.vanteloBridge).state.current.isModalPreviewOpen, poll);
    await main.evaluate(async () => {
      const bridge = await window.vanteloBridge;
      window.preparing = 0;
      bridge.on('previewPreparing', () => window.preparing++);
    });
    await callBridge(main, 'previewClip', { type: 'AUDIO' });
    await main.waitForFunction(() => document.querySelector('.preview .bp6-dialog-header')?.textContent.includes('Preview'), poll);
    assert.equal(await main.evaluate(() => window.preparing), 0);
    await main.keyboard.press('Escape');
    await main.waitForFunction(() => !document.querySelector('.preview'), poll);
  });

  it('plays the video preview from a proxy', async () => {
    await callBridge(main, 'previewClip', { type: 'VIDEO' });
    await main.waitForFunction(() => {
      const player = document.getElementById('video-player-preview-clip');
      return player && !player.paused && player.currentTime > 0 && player.videoHeight === 360;
    }, { polling: 100, timeout: 30000 });
    await main.keyboard.press('Escape');
    await main.waitForFunction(() => !document.querySelector('.preview'), poll);
  });

  it('closes the context menu on a click beside it and on Escape', async () => {
    for (const close of [() => main.mouse.click(5, 5), () => main.keyboard.press('Escape')]) {
      await main.click('.clips .item:nth-child(1)', { button: 'right' });
      await main.waitForSelector('.clip-menu');
      await close();
      await main.waitForFunction(() => !document.querySelector('.clip-menu'), poll);
    }
    assert.ok(await main.$eval('.clips .item:nth-child(1)', (row) => row.classList.contains('selected')));
  });

  it('deletes from the context menu, keeping CLIP_SELECTED with no row highlighted', async () => {
    await main.click('.clips .item:nth-child(2)', { button: 'right' });
    await main.waitForSelector('.clip-menu');
    const [remove] = await main.$$('xpath/.//a[contains(., "Delete")]');
    await remove.click();
    await main.waitForFunction(() => document.querySelectorAll('.clips .item').length === 1, poll);
    assert.equal((await state(main)).mode, 'CLIP_SELECTED');
    assert.equal(await main.$('.clips .item.selected'), null);
  });
});
