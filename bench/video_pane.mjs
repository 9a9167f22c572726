// Video pane figures: from a click on a line near the end of a one-hour 720p video to its frame
// shown in the pane (median and maximum of 12 clicks), the memory of the program's process tree
// before and after those seeks, and the time the host takes to make the playable copy of an HEVC
// 720p source (a shorter one; the time grows with the length). Run: bench/video_pane.sh
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { answerDialog, callBridge, connectedMain, launch } from '../tests/e2e/harness.mjs';
import { treePssKiB } from './process_memory.mjs';

const folder = mkdtempSync(join(tmpdir(), 'vantelo-panebench-'));
const HOUR = Number(process.env.LONG_SECONDS ?? 3600);
const HEVC_SECONDS = Number(process.env.HEVC_SECONDS ?? 180);

function makeVideo(path, seconds, codec, extra = []) {
  execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `testsrc=size=1280x720:rate=25:duration=${seconds}`, '-f', 'lavfi',
    '-i', `sine=frequency=440:duration=${seconds}`, '-c:v', codec, '-preset', 'ultrafast', '-g', '50', '-pix_fmt', 'yuv420p',
    '-c:a', 'aac', ...extra, '-shortest', '-y', path]);
}

function writeSubtitles(path, seconds) {
  const clock = (s) => new Date(s * 1000).toISOString().slice(11, 23).replace('.', ',');
  const entries = [];
  for (let i = 0; i * 10 + 5 < seconds; i++) entries.push(`${i + 1}\n${clock(i * 10 + 3.3)} --> ${clock(i * 10 + 6.1)}\nLine ${i + 1}\n`);
  writeFileSync(path, entries.join('\n'));
  return entries.length;
}

async function open(app, main, video, subtitles) {
  await callBridge(main, 'resetAppNewProject');
  await Promise.all([callBridge(main, 'newVideo'), answerDialog(app, 'Select a video', 'file', video)]);
  if (subtitles) await Promise.all([callBridge(main, 'loadSrtFromComputer'), answerDialog(app, 'Select srt file', 'file', subtitles)]);
}

/** Clicks line `index` and answers the milliseconds until the pane has presented its frame. */
function clickToFrame(main, index) {
  return main.evaluate(async (i) => {
    const find = () => document.querySelector(`.outline .row[data-index="${i}"]`);
    while (!find()) await new Promise((resolve) => requestAnimationFrame(resolve));
    const video = document.querySelector('.video-player');
    // The seeked frame is drawn with the next frame of the page (this engine calls no video frame callback when paused).
    const shown = new Promise((resolve) =>
      video.addEventListener('seeked', () => requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now()))), {
        once: true,
      }),
    );
    const started = performance.now();
    find().click();
    const timeout = new Promise((resolve) => setTimeout(() => resolve(-1), 3000));
    const result = await Promise.race([shown, timeout]);
    if (result < 0) return JSON.stringify({ t: video.currentTime, seeking: video.seeking, ready: video.readyState, src: video.currentSrc.slice(-30), sel: document.querySelector('.outline .row.selected')?.dataset.index, err: video.error?.code, dur: video.duration });
    return result - started;
  }, index);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;

const length = HOUR === 3600 ? 'one-hour' : `${HOUR / 60}-minute`;
console.log(`generating a ${length} 720p H.264 video and ${HEVC_SECONDS} s of HEVC ...`);
const hour = join(folder, 'hour.mp4');
const hevc = join(folder, 'hevc.mp4');
makeVideo(hour, HOUR, 'libx264');
makeVideo(hevc, HEVC_SECONDS, 'libx265', ['-x265-params', 'log-level=error']);
const lines = writeSubtitles(join(folder, 'hour.srt'), HOUR);

const app = await launch({ home: folder });
try {
  const main = await connectedMain(app);
  await open(app, main, hour, join(folder, 'hour.srt'));
  await main.waitForFunction(() => document.querySelector('.video-player')?.readyState >= 2, { timeout: 60000 });
  const before = treePssKiB(app.pid);
  const times = [];
  for (let i = 0; i < 12; i++) {
    const index = Math.max(0, lines - 1 - i * 2);
    await main.$eval('.outline', (list, at) => (list.scrollTop = at * 26), index);
    const t = await clickToFrame(main, index);
    if (typeof t === 'string') { console.log(t); process.exit(1); }
    times.push(t);
    await callBridge(main, 'clear');
  }
  const after = treePssKiB(app.pid);
  console.log(`click to frame near the end of a ${length} 720p source: median ${median(times).toFixed(0)} ms, max ${Math.max(...times).toFixed(0)} ms`);
  console.log(`PSS of the process tree: ${mib(before)} with the hour loaded, ${mib(after)} after the 12 seeks`);

  const started = Date.now();
  await open(app, main, hevc);
  await main.waitForFunction(() => document.querySelector('.video-player')?.currentSrc.includes('_proxy.mp4'), { timeout: 0, polling: 200 });
  const seconds = (Date.now() - started) / 1000;
  console.log(`playable copy of ${HEVC_SECONDS} s of 720p HEVC: ${seconds.toFixed(1)} s (${(seconds / HEVC_SECONDS).toFixed(3)} s per second of video, about ${((seconds / HEVC_SECONDS) * HOUR / 60).toFixed(0)} min for an hour)`);
} finally {
  await app.close();
  rmSync(folder, { recursive: true, force: true });
}
