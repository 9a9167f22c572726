// The Export window's batch in both cut modes (smart, then full re-encode) against the same FFmpeg
// re-encodes started by hand, and how fast the main window answers a click meanwhile: 20 clips of
// 10 s from a generated 30-minute 720p video, some near the end.
// Run: bench/batch_export.sh
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { answerDialog, callBridge, connectedMain, launch } from '../tests/e2e/harness.mjs';

// MINUTES shortens the source for quicker runs; CLICKS=off leaves the main window alone during the batches.
const MINUTES = Number(process.env.MINUTES ?? 30);
const CLICKING = process.env.CLICKS !== 'off';
const CLIPS = 20;
const folder = mkdtempSync(join(tmpdir(), 'vantelo-batch-'));
const video = join(folder, 'long.mp4');
const subtitles = join(folder, 'long.srt');

function clock(seconds) {
  const pad = (n) => String(n).padStart(2, '0');
  return `${pad(Math.floor(seconds / 3600))}:${pad(Math.floor(seconds / 60) % 60)}:${pad(seconds % 60)},000`;
}

console.log(`generating a ${MINUTES}-minute 1280x720 video ...`);
execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `testsrc=size=1280x720:rate=25:duration=${MINUTES * 60}`, '-f',
  'lavfi', '-i', `sine=frequency=440:duration=${MINUTES * 60}`, '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt',
  'yuv420p', '-c:a', 'aac', '-shortest', '-y', video]);
const lines = (MINUTES * 60) / 5;
writeFileSync(subtitles, Array.from({ length: lines }, (_, i) => `${i + 1}\n${clock(i * 5)} --> ${clock(i * 5 + 5)}\nLine ${i + 1}\n`).join('\n'));
// Evenly spread first lines, the last ones near the end.
const firsts = Array.from({ length: CLIPS }, (_, k) => Math.min(lines - 2, Math.round((k * (lines - 2)) / (CLIPS - 1))));

const app = await launch();
try {
  const main = await connectedMain(app);
  // VIDEO_PANE=hidden measures without the pane, whose seek on every click decodes a frame of the source.
  if (process.env.VIDEO_PANE === 'hidden') await callBridge(main, 'setShowVideo', { shown: false });
  await Promise.all([callBridge(main, 'newVideo'), answerDialog(app, 'Select a video', 'file', video)]);
  await Promise.all([callBridge(main, 'loadSrtFromComputer'), answerDialog(app, 'Select srt file', 'file', subtitles)]);
  for (const first of firsts) {
    await callBridge(main, 'onClickRowOutline', { index: first });
    await callBridge(main, 'onClickRowOutline', { index: first + 1, shift: true });
    await callBridge(main, 'createClip');
  }
  await callBridge(main, 'clear');
  await callBridge(main, 'openExportWindow');
  const exporter = await app.page('/win-export.html');
  await exporter.waitForSelector('.export .content .line');
  await callBridge(exporter, 'selectAll', { checked: true });

  const clicks = [];
  let running = CLICKING;
  const clicking = (async () => {
    for (let i = 0; running; i++) {
      clicks.push(
        await main.evaluate(async (row) => {
          const started = performance.now();
          await (await window.vanteloBridge).call('onClickRowOutline', { index: row, shift: false });
          return performance.now() - started;
        }, i % 30),
      );
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
  })();
  const timedBatch = async (cutMode) => {
    await callBridge(exporter, 'applySettings', { changes: { cutMode } });
    const began = Date.now();
    await callBridge(exporter, 'exportSelection');
    return (Date.now() - began) / 1000;
  };
  const smart = await timedBatch('SMART');
  const batch = await timedBatch('REENCODE');
  running = false;
  await clicking;

  const byHand = join(folder, 'by-hand');
  mkdirSync(byHand);
  const handBegan = Date.now();
  for (const first of firsts)
    execFileSync('ffmpeg', ['-v', 'error', '-ss', String(first * 5), '-to', String(first * 5 + 10), '-i', video, '-c:a', 'copy',
      '-progress', 'pipe:1', '-nostats', '-y', join(byHand, `clip_${first}.mp4`)]);
  const hand = (Date.now() - handBegan) / 1000;
  const sorted = [...clicks].sort((a, b) => a - b);
  console.log(`batch of ${CLIPS} clips, smart: ${smart.toFixed(1)} s; full re-encode: ${batch.toFixed(1)} s; smart / re-encode ${(smart / batch).toFixed(3)}`);
  console.log(`the re-encode batch against the same FFmpeg runs by hand: ${hand.toFixed(1)} s; ratio ${(batch / hand).toFixed(2)}`);
  if (clicks.length)
    console.log(`main window clicks during the batch: ${clicks.length}, median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms`);
} finally {
  await app.close();
  rmSync(folder, { recursive: true, force: true });
}
