// Line list figures in the real window, for 10,000 and 100,000 lines: subtitles loaded to the first
// rendered rows, frame times while scrolling top to bottom, a row click's round trip, and the page's
// JS heap. Run: bench/line_list.sh
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { answerDialog, callBridge, connectedMain, launch, makeTestVideo } from '../tests/e2e/harness.mjs';
import { installFramePace } from './frame_pace.mjs';

const folder = mkdtempSync(join(tmpdir(), 'vantelo-linebench-'));
const video = join(folder, 'talk.mp4');

const WORDS = 'the river town walked summer boots guest show length rivers grew beside today we talk about'.split(' ');
function clock(ms) {
  const pad = (n, w = 2) => String(n).padStart(w, '0');
  return `${pad(Math.floor(ms / 3600000))}:${pad(Math.floor(ms / 60000) % 60)}:${pad(Math.floor(ms / 1000) % 60)},${pad(ms % 1000, 3)}`;
}
function writeSrt(lines) {
  const parts = [];
  for (let i = 0; i < lines; i++) {
    const words = Array.from({ length: 3 + ((i * 7) % 14) }, (_, w) => WORDS[(i + w * 3) % WORDS.length]).join(' ');
    const text = i % 9 === 0 ? `${words}\n${words.slice(0, 20)}` : words;
    parts.push(`${i + 1}\n${clock(i * 2000)} --> ${clock(i * 2000 + 1800)}\n${text}\n`);
  }
  const path = join(folder, `lines-${lines}.srt`);
  writeFileSync(path, parts.join('\n'));
  return path;
}

const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

async function measure(lines) {
  const subtitles = writeSrt(lines);
  const app = await launch();
  try {
    const main = await connectedMain(app);
    await Promise.all([callBridge(main, 'newVideo'), answerDialog(app, 'Select a video', 'file', video)]);
    await main.evaluate(async () => {
      const bridge = await window.vanteloBridge;
      window.loaded = new Promise((resolve) => {
        bridge.on('state', (payload) => {
          if (!('srtArray' in payload.patch)) return;
          const received = performance.now();
          const check = () => (document.querySelector('.outline .row') ? resolve(performance.now() - received) : requestAnimationFrame(check));
          check();
        });
      });
    });
    await Promise.all([callBridge(main, 'loadSrtFromComputer'), answerDialog(app, 'Select srt file', 'file', subtitles)]);
    const firstRows = await main.evaluate(() => window.loaded);

    await installFramePace(main);
    // The engine's own pace with nothing changing, as the floor for the scrolling frames.
    const idle = await main.evaluate(() => window.framePace((frames) => frames <= 120));
    // Scrolled top to bottom in 600 jumps, and by wheel-sized steps of 100 px for 600 frames.
    const scrollFrames = (step, limit) =>
      main.evaluate(
        (stepPx, frameLimit) => {
          const list = document.querySelector('.outline');
          list.scrollTop = 0;
          const size = stepPx || Math.max(26 * 15, (list.scrollHeight - list.clientHeight) / 600);
          return window.framePace((frames) => {
            if (frames > frameLimit || list.scrollTop + list.clientHeight >= list.scrollHeight) return false;
            list.scrollTop += size;
            return true;
          });
        },
        step,
        limit,
      );
    const frames = await scrollFrames(0, 1000);
    const wheel = await scrollFrames(100, 600);
    // The paint floor of this machine: 2,000 static rows of the same look, no script per frame.
    const floor = await main.evaluate(async () => {
      const box = window.staticRows();
      const deltas = await window.framePace((frames) => {
        box.scrollTop += 100;
        return frames <= 600;
      });
      box.remove();
      return deltas.slice(2);
    });

    const clicks = [];
    for (const index of [3, 8, 12, 20, 25]) {
      await main.$eval('.outline', (list) => (list.scrollTop = 0));
      clicks.push(
        await main.evaluate(async (i) => {
          const find = () => document.querySelector(`.outline .row[data-index="${i}"]`);
          while (!find()) await new Promise((resolve) => requestAnimationFrame(resolve));
          const row = find();
          const started = performance.now();
          const selected = new Promise((resolve) => {
            const observer = new MutationObserver(() => {
              if (row.classList.contains('selected')) {
                observer.disconnect();
                resolve(performance.now() - started);
              }
            });
            observer.observe(row, { attributes: true, attributeFilter: ['class'] });
          });
          row.click();
          return selected;
        }, index),
      );
      await callBridge(main, 'clear');
    }
    const { JSHeapUsedSize } = await main.metrics();
    return { firstRows, idle, frames, wheel, floor, clicks, heap: JSHeapUsedSize };
  } finally {
    await app.close();
  }
}

makeTestVideo(video, { seconds: 2 });
try {
  for (const lines of [10000, 100000]) {
    const { firstRows, idle, frames, wheel, floor, clicks, heap } = await measure(lines);
    const pace = (values) => `p50 ${percentile(values, 0.5).toFixed(1)} ms, p95 ${percentile(values, 0.95).toFixed(1)} ms`;
    console.log(`${lines} lines: first rows ${firstRows.toFixed(0)} ms after the subtitles arrived; frames: idle page ` +
      `${pace(idle)}, top to bottom in ${frames.length} jumps ${pace(frames)}, wheel steps of 100 px ${pace(wheel)} (static rows, same steps: ${pace(floor)}); row click round trip ` +
      `median ${percentile(clicks, 0.5).toFixed(1)} ms (max ${Math.max(...clicks).toFixed(1)} ms); JS heap ${(heap / 1048576).toFixed(0)} MiB`);
  }
} finally {
  rmSync(folder, { recursive: true, force: true });
}
