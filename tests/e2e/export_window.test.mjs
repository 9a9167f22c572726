// The Export window in the real program: handed-over clips, following the main window, a batch
// export with the real FFmpeg, and a report through the real dialog.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { answerDialog, callBridge, connectedMain, launch, makeTestVideo } from './harness.mjs';

const folder = mkdtempSync(join(tmpdir(), 'vantelo-export-'));
const video = join(folder, 'talk.mp4');
const subtitles = join(folder, 'talk.srt');
const poll = { polling: 100, timeout: 30000 };

const titles = (page) => page.$$eval('.export .content .line', (lines) => lines.map((l) => l.children[1].textContent));

describe('the Export window', () => {
  let app;
  let main;
  let exporter;
  before(async () => {
    // Long and large enough for a cut that can be watched and cancelled: the last line runs to 0:29.
    makeTestVideo(video, { seconds: 30, size: '1280x720' });
    const end = (i) => (i === 5 ? '00:00:29,900' : `00:00:0${i},900`);
    writeFileSync(subtitles, [0, 1, 2, 3, 4, 5].map((i) => `${i + 1}\n00:00:0${i},000 --> ${end(i)}\nLine ${i + 1}\n`).join('\n'));
    app = await launch();
    main = await connectedMain(app);
    await Promise.all([callBridge(main, 'newVideo'), answerDialog(app, 'Select a video', 'file', video)]);
    await Promise.all([callBridge(main, 'loadSrtFromComputer'), answerDialog(app, 'Select srt file', 'file', subtitles)]);
    for (const [first, last] of [[0, 1], [2, 4], [4, 5]]) {
      await callBridge(main, 'onClickRowOutline', { index: first });
      await callBridge(main, 'onClickRowOutline', { index: last, shift: true });
      await callBridge(main, 'createClip');
    }
    await main.click('.topbutton.export');
    exporter = await app.page('/win-export.html');
    await exporter.waitForSelector('.export .content .line');
  });
  after(async () => {
    await app.close();
    rmSync(folder, { recursive: true, force: true });
  });

  it('lists the handed-over clips and follows the main window in its sort order', async () => {
    assert.deepEqual(await titles(exporter), ['talk_1_2.mp4', 'talk_3_5.mp4', 'talk_5_6.mp4']);
    await exporter.click('.radio-group input[value="DURATION_DESC"]');
    await exporter.waitForFunction(() => document.querySelector('.export .content .line').children[1].textContent === 'talk_5_6.mp4', poll);
    const clips = await main.evaluate(async () => (await window.vanteloBridge).state.current.clips);
    await callBridge(main, 'deleteClip', { clipId: clips[2].id });
    await exporter.waitForFunction(() => document.querySelectorAll('.export .content .line').length === 2, poll);
    assert.deepEqual(await titles(exporter), ['talk_3_5.mp4', 'talk_1_2.mp4']);

    await main.click('.topbutton.export');
    await new Promise((resolve) => setTimeout(resolve, 800));
    assert.deepEqual(await titles(exporter), ['talk_3_5.mp4', 'talk_1_2.mp4'], 'a second Export leaves the open window as it is');
  });

  it('exports the selected clips with the real FFmpeg, with their subtitles beside them', async () => {
    await exporter.click('.write-subtitles input');
    await exporter.waitForFunction(async () => (await window.vanteloBridge).state.current.appConfig.writeSubtitles === true, poll);
    await exporter.click('.export .header input[type="checkbox"]');
    await exporter.waitForFunction(() => document.querySelector('.selected-count').textContent === 'Selected: 2 / 2', poll);
    const [exportButton] = await exporter.$$('xpath/.//button[contains(., "Export Clip")]');
    await exportButton.click();
    await exporter.waitForFunction(() => document.querySelectorAll('.export .bp6-tag.bp6-intent-success').length === 2, poll);
    for (const name of ['talk_3_5.mp4', 'talk_1_2.mp4']) {
      const file = join(app.home, 'Videos', 'Vantelo', name);
      assert.ok(existsSync(file), `${name} was written`);
      const streams = execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_type', '-of', 'csv=p=0', file]);
      assert.equal(String(streams).trim(), 'video\naudio');
    }
    assert.equal(
      readFileSync(join(app.home, 'Videos', 'Vantelo', 'talk_3_5.srt'), 'utf8'),
      '1\r\n00:00:00,000 --> 00:00:00,900\r\nLine 3\r\n\r\n2\r\n00:00:01,000 --> 00:00:01,900\r\nLine 4\r\n\r\n' +
        '3\r\n00:00:02,000 --> 00:00:02,900\r\nLine 5\r\n\r\n',
    );
  });

  it('saves a CSV report through the real dialog and offers to show it', async () => {
    const report = join(folder, 'clips.csv');
    const [csv] = await exporter.$$('xpath/.//button[contains(., "Save as CSV")]');
    const [, answered] = await Promise.all([csv.click(), answerDialog(app, 'Save as CSV', 'file', report)]);
    assert.equal(answered, 0);
    await exporter.waitForSelector('.bp6-toast');
    assert.match(await exporter.$eval('.bp6-toast', (t) => t.textContent), /Export completed successfully/);
    assert.match(readFileSync(report, 'utf8'), /talk_3_5\.mp4/);
  });

  it('shows the running cut\'s percent, and Cancel stops it and leaves no partial file', async () => {
    await callBridge(main, 'onClickRowOutline', { index: 4 });
    await callBridge(main, 'onClickRowOutline', { index: 5, shift: true });
    await callBridge(main, 'createClip');
    await exporter.waitForFunction(() => document.querySelectorAll('.export .content .line').length === 3, poll);
    await callBridge(exporter, 'selectAll', { checked: false });
    // Cut whole, so that the cut lasts long enough to be cancelled.
    await callBridge(exporter, 'saveSettings', { changes: { cutMode: 'REENCODE' } });
    const [row] = await exporter.$$('xpath/.//div[contains(@class, "line")][.//span[text()="talk_5_6.mp4"]]');
    await row.click();
    const [exportButton] = await exporter.$$('xpath/.//button[contains(., "Export Clip")]');
    await exportButton.click();
    await exporter.waitForFunction(() => /Processing [1-9]\d*%/.test(document.querySelector('.export .content').textContent), poll);
    // The percent is shown whole, not cut off by the column.
    const shown = await exporter.$$eval('.export .content .bp6-tag > *', (texts) =>
      texts.filter((t) => t.textContent.startsWith('Processing')).map((t) => t.scrollWidth <= t.clientWidth));
    assert.deepEqual(shown, [true]);
    const [cancel] = await exporter.$$('xpath/.//button[contains(., "Cancel")]');
    await cancel.click();
    await exporter.waitForFunction(async () => !(await window.vanteloBridge).state.current.exporting, poll);
    assert.equal(existsSync(join(app.home, 'Videos', 'Vantelo', 'talk_5_6.mp4')), false);
    assert.deepEqual(await exporter.evaluate(async () => (await window.vanteloBridge).state.current.completedIds), []);
    await callBridge(exporter, 'saveSettings', { changes: { cutMode: 'SMART' } });
  });

  it('joins the selected clips into one video where the save dialog says, with its subtitles beside it', async () => {
    // A folder granted only through the dialog, outside the output folder.
    const reels = mkdtempSync(join(folder, 'reels-'));
    const reel = join(reels, 'reel.mp4');
    await callBridge(exporter, 'selectAll', { checked: true });
    const [joinButton] = await exporter.$$('xpath/.//button[contains(., "Join into one video")]');
    const [, answered] = await Promise.all([joinButton.click(), answerDialog(app, 'Join into one video', 'file', reel)]);
    assert.equal(answered, 0);
    await exporter.waitForFunction(() => /joined into one video/.test(document.body.textContent), poll);
    const seconds = Number(execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', reel]));
    // talk_5_6 (4 s to 29.9 s), talk_3_5 (2 s to 4.9 s), talk_1_2 (0 s to 1.9 s), each to its frame.
    assert.ok(Math.abs(seconds - (25.9 + 2.9 + 1.9)) < 0.1, `the joined video lasts ${seconds} s`);
    assert.equal(execFileSync('ffmpeg', ['-v', 'error', '-i', reel, '-f', 'null', '-']).toString(), '');
    assert.deepEqual(readdirSync(reels).sort(), ['reel.mp4', 'reel.srt'], 'no partial file or private folder is left');
    assert.match(readFileSync(join(reels, 'reel.srt'), 'utf8'), /^1\r\n00:00:00,000 --> 00:00:00,900\r\nLine 5\r\n\r\n2\r\n00:00:01,000 --> 00:00:25,900\r\nLine 6/);
  });
});
