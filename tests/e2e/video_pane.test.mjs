// The video pane: a click on a line shows that line's first frame, Play stops at the end of what is
// selected while the spoken line is marked, a source the engine cannot decode plays through a copy
// the host makes, and clips show their first frame. Frames carry their number as a row of bits
// across the top of the picture, read back from screenshots and from the thumbnails' files.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { answerDialog, appConfPath, callBridge, connectedMain, launch } from './harness.mjs';

const RATE = 25;
const BITS = 12;
const home = mkdtempSync(join(tmpdir(), 'vantelo-pane-'));
let app;
let main;

/** A gray picture whose top third shows its frame number in binary, bit 0 on the left. */
function makeNumberedVideo(path, { seconds, codec = 'libx264' }) {
  const bits = `if(lt(Y,H/3),if(mod(floor(N/pow(2,floor(X*${BITS}/W))),2),235,16),110)`;
  execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `color=c=gray:size=384x216:rate=${RATE}:duration=${seconds}`,
    '-f', 'lavfi', '-i', `sine=frequency=440:duration=${seconds}`, '-vf', `geq=lum='${bits}':cb=128:cr=128`, '-c:v', codec,
    '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-shortest', '-y', path]);
}

/** The frame number that a picture (PNG or JPEG, read by FFmpeg) shows. */
function frameNumberIn(image) {
  const file = join(home, 'picture');
  writeFileSync(file, image);
  const [width, height] = execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=width,height', '-of', 'csv=p=0', file])
    .toString()
    .trim()
    .split(',')
    .map(Number);
  const gray = execFileSync('ffmpeg', ['-v', 'error', '-i', file, '-f', 'rawvideo', '-pix_fmt', 'gray', 'pipe:1']);
  let number = 0;
  for (let bit = 0; bit < BITS; bit++) {
    const x = Math.floor(((bit + 0.5) * width) / BITS);
    const y = Math.floor(height / 6);
    if (gray[y * width + x] > 128) number |= 1 << bit;
  }
  return number;
}

/** A screenshot of the picture inside the pane's player (without its letterbox). */
async function paneFrame() {
  const box = await main.$eval('.video-player', (video) => {
    const r = video.getBoundingClientRect();
    const scale = Math.min(r.width / video.videoWidth, r.height / video.videoHeight);
    const width = video.videoWidth * scale;
    const height = video.videoHeight * scale;
    return { x: r.x + (r.width - width) / 2 + 1, y: r.y + (r.height - height) / 2 + 1, width: width - 2, height: height - 2 };
  });
  return frameNumberIn(Buffer.from(await main.screenshot({ clip: box, type: 'png' })));
}

const paneState = () =>
  main.$eval('.video-player', (video) => ({ paused: video.paused, seeking: video.seeking, time: video.currentTime, src: video.currentSrc }));

async function settledPane() {
  await main.waitForFunction(() => {
    const video = document.querySelector('.video-player');
    return video && video.readyState >= 2 && !video.seeking && video.paused;
  });
  // One more frame, so that the frame drawn is the one decoded.
  await main.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// Line i starts in the middle of frame 13 + 50 i and lasts a second and a half.
const clock = (s) => new Date(Math.round(s * 1000)).toISOString().slice(11, 23).replace('.', ',');
const lineStart = (i) => (13.5 + 50 * i) / RATE;
// The last line starts on the first instant of frame 975, where a player can land on the frame before.
const BOUNDARY_START = 975 / RATE;
function writeSubtitles(path, count) {
  const entries = Array.from({ length: count }, (_, i) => `${i + 1}\n${clock(lineStart(i))} --> ${clock(lineStart(i) + 1.5)}\nLine ${i + 1}\n`);
  entries.push(`${count + 1}\n${clock(BOUNDARY_START)} --> ${clock(BOUNDARY_START + 0.5)}\nOn a frame's edge\n`);
  writeFileSync(path, entries.join('\n'));
}

async function shiftClick(selector) {
  await main.keyboard.down('Shift');
  await main.click(selector);
  await main.keyboard.up('Shift');
}

async function openVideo(video, subtitles) {
  // A fresh project, so that no question about the clips made before comes first.
  await callBridge(main, 'resetAppNewProject');
  await Promise.all([callBridge(main, 'newVideo'), answerDialog(app, 'Select a video', 'file', video)]);
  if (subtitles) await Promise.all([callBridge(main, 'loadSrtFromComputer'), answerDialog(app, 'Select srt file', 'file', subtitles)]);
}

before(async () => {
  makeNumberedVideo(join(home, 'talk.mp4'), { seconds: 40 });
  writeSubtitles(join(home, 'talk.srt'), 19);
  app = await launch({ home });
  main = await connectedMain(app);
});
after(async () => {
  await app.close();
  rmSync(home, { recursive: true, force: true });
});

describe('a video the engine decodes', () => {
  before(async () => {
    await openVideo(join(home, 'talk.mp4'), join(home, 'talk.srt'));
    await main.waitForSelector('.video-player');
  });

  it('shows the first frame of the line that a click selects, paused', async () => {
    for (const index of [0, 7, 15, 3]) {
      await main.click(`.outline .row[data-index="${index}"]`);
      await main.waitForFunction((start) => Math.abs(document.querySelector('.video-player').currentTime - start) < 0.001, {}, lineStart(index));
      await settledPane();
      assert.equal(await paneFrame(), 13 + 50 * index, `line ${index + 1}`);
      await callBridge(main, 'clear');
    }
    await main.click('.outline .row[data-index="19"]');
    await main.waitForFunction((start) => Math.abs(document.querySelector('.video-player').currentTime - start) < 0.001, {}, BOUNDARY_START);
    await settledPane();
    assert.equal(await paneFrame(), 975, 'a line starting where a frame starts shows that frame');
    await callBridge(main, 'clear');
  });

  it('plays a range of lines, marking each spoken line, and stops at its end', async () => {
    await main.click('.outline .row[data-index="4"]');
    await shiftClick('.outline .row[data-index="6"]');
    const seen = main.evaluate(
      () =>
        new Promise((resolve) => {
          const video = document.querySelector('.video-player');
          const lines = [];
          const watch = () => {
            const row = document.querySelector('.outline .row.playing');
            const index = row ? Number(row.dataset.index) : null;
            if (index !== null && lines.at(-1) !== index) lines.push(index);
            if (!video.paused || lines.length === 0) requestAnimationFrame(watch);
            else resolve({ lines, pausedAt: video.currentTime, playingLeft: document.querySelectorAll('.outline .row.playing').length });
          };
          requestAnimationFrame(watch);
        }),
    );
    await main.click('.video-play');
    const { lines, pausedAt } = await seen;
    assert.deepEqual(lines, [4, 5, 6], 'each spoken line was marked in turn');
    const end = lineStart(6) + 1.5;
    assert.ok(Math.abs(pausedAt - end) < 0.1, `stopped at ${pausedAt} s for an end at ${end} s`);
    assert.equal(await main.$$eval('.outline .row.playing', (rows) => rows.length), 0, 'no line is marked once it stops');
    const selected = await main.$$eval('.outline .row.selection', (rows) => rows.map((row) => Number(row.dataset.index)));
    assert.deepEqual(selected.sort(), [4, 5, 6], 'the selection stays');
    await callBridge(main, 'clear');
  });

  it('plays and pauses with the P key', async () => {
    await main.click('.outline .row[data-index="2"]');
    await settledPane();
    await main.keyboard.press('p');
    await main.waitForFunction(() => !document.querySelector('.video-player').paused);
    await main.keyboard.press('p');
    await main.waitForFunction(() => document.querySelector('.video-player').paused);
    const { time } = await paneState();
    assert.ok(time >= lineStart(2) && time < lineStart(2) + 1.5, `paused inside line 3, at ${time} s`);
    await callBridge(main, 'clear');
  });

  it('shows each clip with its first frame', async () => {
    await main.click('.outline .row[data-index="8"]');
    await shiftClick('.outline .row[data-index="9"]');
    await callBridge(main, 'createClip');
    await main.waitForSelector('.clips .item img.thumbnail');
    const src = await main.$eval('.clips .item img.thumbnail', (img) => img.src);
    const file = decodeURIComponent(new URL(src).pathname.slice(1));
    assert.match(file, /_thumb_\d+_\d+\.jpg$/);
    // The clip's first frame is the first that starts at or after its start, as in the cut clip.
    assert.equal(frameNumberIn(readFileSync(file)), Math.ceil(lineStart(8) * RATE));
    assert.ok(await main.$eval('.clips .item img.thumbnail', (img) => img.complete && img.naturalWidth > 0), 'the picture loads');
  });

  it('hides and shows the pane for good from the View menu', async () => {
    await callBridge(main, 'setShowVideo', { shown: false });
    await main.waitForFunction(() => !document.querySelector('.video-pane'));
    const conf = JSON.parse(readFileSync(appConfPath(home), 'utf8'));
    assert.equal(conf.showVideo, false);
    await callBridge(main, 'setShowVideo', { shown: true });
    await main.waitForSelector('.video-pane');
  });
});

describe('a video the engine cannot decode', () => {
  before(async () => {
    makeNumberedVideo(join(home, 'hevc.mp4'), { seconds: 4, codec: 'libx265' });
    await main.evaluate(() => {
      window.makingShown = [];
      new MutationObserver(() => {
        const text = document.querySelector('.video-making')?.textContent;
        if (text && window.makingShown.at(-1) !== text) window.makingShown.push(text);
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    await openVideo(join(home, 'hevc.mp4'));
  });

  it('plays a copy that the host makes, its percent shown meanwhile', async () => {
    await main.waitForFunction(() => document.querySelector('.video-player')?.currentSrc.includes('_proxy.mp4'), { timeout: 60000 });
    await main.waitForFunction(() => document.querySelector('.video-player').videoWidth > 0);
    const { src } = await paneState();
    const proxy = decodeURIComponent(new URL(src).pathname.slice(1));
    const probe = execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries', 'stream=codec_name,height',
      '-of', 'csv=p=0', proxy]).toString().trim();
    assert.equal(probe, 'h264,360');
    const shown = await main.evaluate(() => window.makingShown);
    assert.match(shown[0] ?? '', /^Making a playable copy of the video… \d+ %$/, 'the pane said what it was doing');
    await settledPane();
    assert.equal(await paneFrame(), 0, 'the copy starts with the first frame');
  });
});

describe('the asset scheme', () => {
  const get = (path, range) =>
    main.evaluate(
      (url, header) =>
        new Promise((resolve) => {
          const request = new XMLHttpRequest();
          request.open('GET', url);
          request.responseType = 'arraybuffer';
          if (header) request.setRequestHeader('Range', header);
          request.onload = () =>
            resolve({
              status: request.status,
              length: request.response.byteLength,
              first: new Uint8Array(request.response)[0] ?? null,
              range: request.getResponseHeader('Content-Range'),
            });
          request.onerror = () => resolve({ status: 'error' });
          request.send();
        }),
      `asset://localhost/${encodeURIComponent(path)}`,
      range,
    );

  // The page's policy lets it fetch nothing from the asset scheme; only players and pictures read there.
  before(async () => {
    await main.setBypassCSP(true);
    await main.reload();
    await main.waitForSelector('#root [data-window="main"][data-connected="yes"]');
  });

  it('answers byte ranges from the file, and refuses every form outside the scope', async () => {
    const path = join(home, 'talk.mp4');
    const bytes = readFileSync(path);
    const size = bytes.length;
    const cases = [
      [undefined, { status: 200, length: size, first: bytes[0], range: null }],
      ['bytes=0-', { status: 206, length: size, first: bytes[0], range: `bytes 0-${size - 1}/${size}` }],
      ['bytes=100-199', { status: 206, length: 100, first: bytes[100], range: `bytes 100-199/${size}` }],
      ['bytes=-10', { status: 206, length: 10, first: bytes[size - 10], range: `bytes ${size - 10}-${size - 1}/${size}` }],
      // Several ranges at once: the whole file, as a server that ignores the header may answer.
      ['bytes=0-1,5-6', { status: 200, length: size, first: bytes[0], range: null }],
      [`bytes=${size + 10}-`, { status: 'error' }],
    ];
    for (const [range, expected] of cases) assert.deepEqual(await get(path, range), expected, range ?? 'no range');

    const outside = join(tmpdir(), 'vantelo-not-granted.mp4');
    writeFileSync(outside, 'secret');
    try {
      for (const [range] of cases) assert.deepEqual(await get(outside, range), { status: 'error' }, `outside, ${range ?? 'no range'}`);
    } finally {
      rmSync(outside, { force: true });
    }
  });
});
