// Where the line list's scrolling frames go, with 100,000 lines: the renderer's own counters
// (DevTools Performance.getMetrics) summed over 600 wheel steps of 100 px, per frame, beside the same
// steps over 2,000 static rows. Run: bench/scroll_profile.sh
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { answerDialog, callBridge, connectedMain, launch, makeTestVideo } from '../tests/e2e/harness.mjs';
import { installFramePace } from './frame_pace.mjs';

const folder = mkdtempSync(join(tmpdir(), 'vantelo-scrollprofile-'));
const video = join(folder, 'talk.mp4');
const lines = Number(process.env.LINES ?? 100000);
const STEPS = 600;

function writeSrt() {
  const clock = (ms) => new Date(ms).toISOString().slice(11, 23).replace('.', ',');
  const parts = Array.from({ length: lines }, (_, i) => `${i + 1}\n${clock(i * 2000)} --> ${clock(i * 2000 + 1800)}\nthe river town walked summer boots guest ${i}\n`);
  const path = join(folder, 'lines.srt');
  writeFileSync(path, parts.join('\n'));
  return path;
}

const KEYS = ['TaskDuration', 'ScriptDuration', 'RecalcStyleDuration', 'LayoutDuration', 'RecalcStyleCount', 'LayoutCount', 'Nodes'];

async function counters(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return Object.fromEntries(metrics.filter((m) => KEYS.includes(m.name)).map((m) => [m.name, m.value]));
}

/** Runs `scroll` in the page for STEPS frames; answers the counters' growth per frame and the frame times. */
async function profile(main, session, scroll) {
  const before = await counters(session);
  const deltas = await main.evaluate(scroll, STEPS);
  const after = await counters(session);
  const perFrame = (key) => (after[key] - before[key]) / STEPS;
  const ms = (key) => `${(perFrame(key) * 1000).toFixed(2)} ms`;
  const sorted = [...deltas].sort((a, b) => a - b);
  return (
    `frame p50 ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} ms, p95 ${sorted[Math.floor(sorted.length * 0.95)].toFixed(1)} ms; ` +
    `main thread per frame: tasks ${ms('TaskDuration')}, script ${ms('ScriptDuration')}, style ${ms('RecalcStyleDuration')} ` +
    `(${perFrame('RecalcStyleCount').toFixed(2)} recalcs), layout ${ms('LayoutDuration')} (${perFrame('LayoutCount').toFixed(2)} layouts); ` +
    `the rest of the main thread (paint, commit, tasks) ${((perFrame('TaskDuration') - perFrame('ScriptDuration') - perFrame('RecalcStyleDuration') - perFrame('LayoutDuration')) * 1000).toFixed(2)} ms; DOM nodes ${after.Nodes}`
  );
}

function scrollList(steps) {
  const list = document.querySelector('.outline');
  list.scrollTop = 0;
  return window.framePace((frames) => {
    list.scrollTop += 100;
    return frames <= steps;
  });
}

async function scrollStaticRows(steps) {
  const box = window.staticRows();
  const deltas = await window.framePace((frames) => {
    box.scrollTop += 100;
    return frames <= steps;
  });
  box.remove();
  return deltas;
}

makeTestVideo(video, { seconds: 2 });
const app = await launch();
try {
  const main = await connectedMain(app);
  await Promise.all([callBridge(main, 'newVideo'), answerDialog(app, 'Select a video', 'file', video)]);
  await Promise.all([callBridge(main, 'loadSrtFromComputer'), answerDialog(app, 'Select srt file', 'file', writeSrt())]);
  await main.waitForSelector('.outline .row');
  const session = await main.target().createCDPSession();
  await session.send('Performance.enable', { timeDomain: 'timeTicks' });
  await installFramePace(main);
  console.log(`${lines} lines, ${STEPS} wheel steps of 100 px`);
  console.log(`  line list:   ${await profile(main, session, scrollList)}`);
  console.log(`  static rows: ${await profile(main, session, scrollStaticRows)}`);
} finally {
  await app.close();
  rmSync(folder, { recursive: true, force: true });
}
