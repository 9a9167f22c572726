// A smart-cut clip plays in the program's own web engine: its re-encoded ends carry parameter sets of
// their own beside the copied pictures', and the engine decodes every frame of it without a fault.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, it } from 'node:test';
import { launch } from './harness.mjs';

const home = mkdtempSync(join(tmpdir(), 'vantelo-smart-play-'));
const cache = join(home, '.cache/com.dervalon.vantelo');
const source = join(home, 'source.mp4');
const clip = join(cache, 'clip.mp4');
const cutTool = join(dirname(process.env.VANTELO_BIN), 'vantelo-cut');
let app;
let main;

before(async () => {
  mkdirSync(cache, { recursive: true });
  // A keyframe every second, so that the clip has a re-encoded head, copied pictures and a re-encoded tail.
  execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'testsrc=size=320x240:rate=25:duration=6', '-f', 'lavfi',
    '-i', 'sine=frequency=440:duration=6', '-c:v', 'libx264', '-g', '25', '-bf', '2', '-pix_fmt', 'yuv420p', '-c:a',
    'aac', '-shortest', '-y', source]);
  execFileSync(cutTool, ['-ss', '1.3', '-to', '4.7', '-i', `file:${source}`, '-progress', 'pipe:1', '-y', `file:${clip}`]);
  app = await launch({ home });
  main = await app.page('/index.html');
});
after(async () => {
  await app.close();
  rmSync(home, { recursive: true, force: true });
});

it('plays a smart-cut clip to its end with every frame decoded', async () => {
  const played = await main.evaluate(
    (src) =>
      new Promise((resolve) => {
        const video = document.createElement('video');
        video.muted = true;
        video.onerror = () => resolve({ error: video.error?.code });
        video.onended = () => {
          const quality = video.getVideoPlaybackQuality();
          resolve({
            width: video.videoWidth,
            seconds: video.duration,
            decoded: quality.totalVideoFrames,
            corrupted: quality.corruptedVideoFrames,
          });
        };
        video.src = src;
        video.play();
      }),
    `asset://localhost/${encodeURIComponent(clip)}`,
  );
  // 1.3 s to 4.7 s at 25 fps: frames 33 to 117.
  assert.deepEqual(played, { width: 320, seconds: 3.4, decoded: 85, corrupted: 0 });
});
