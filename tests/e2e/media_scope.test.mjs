import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, it } from 'node:test';
import { launch } from './harness.mjs';

const home = mkdtempSync(join(tmpdir(), 'vantelo-media-'));
const cacheFile = join(home, '.cache/com.dervalon.vantelo/tone.mp3');
const outsideFile = join(home, 'outside/tone.mp3');
let app;
let main;

function tone(path) {
  mkdirSync(join(path, '..'), { recursive: true });
  execFileSync('ffmpeg', ['-loglevel', 'error', '-f', 'lavfi', '-i', 'sine=frequency=440:duration=1', '-y', path]);
}

/** Loads an asset address into an audio element: 'playable' or the media error code. */
function loadAudio(page, path) {
  return page.evaluate(
    (src) =>
      new Promise((resolve) => {
        const audio = new Audio();
        audio.oncanplay = () => resolve('playable');
        audio.onerror = () => resolve(`error ${audio.error?.code}`);
        audio.src = src;
      }),
    `asset://localhost/${encodeURIComponent(path)}`,
  );
}

before(async () => {
  tone(cacheFile);
  tone(outsideFile);
  app = await launch({ home });
  main = await app.page('/index.html');
});
after(async () => {
  await app.close();
  rmSync(home, { recursive: true, force: true });
});

it('plays a cache file through its asset address', async () => {
  assert.equal(await loadAudio(main, cacheFile), 'playable');
});

it('refuses files outside the media scope, also through ".." and encoded separators', async () => {
  assert.match(await loadAudio(main, outsideFile), /^error/);
  assert.match(await loadAudio(main, join(home, '.cache/com.dervalon.vantelo/../../outside/tone.mp3')), /^error/);
});
