// Broken media: a 0-byte video, a text file under a video's name and a video without sound each give
// a clear error or a sound result, and the editor keeps its lines and clips.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, it } from 'node:test';
import { clipOfFirstTwoLines, launch, mainAnsweringBoxes } from './harness.mjs';

const home = mkdtempSync(join(tmpdir(), 'vantelo-bad-media-'));
const folder = join(home, 'Videos', 'Vantelo');
after(() => rmSync(home, { recursive: true, force: true }));

const SRT = '1\n00:00:00,500 --> 00:00:01,500\nOne\n\n2\n00:00:01,500 --> 00:00:03,000\nTwo\n';
const state = (page) => page.evaluate(async () => (await window.vanteloBridge).state.current);

const cases = [
  { name: 'empty.mp4', make: (path) => writeFileSync(path, ''), exports: false },
  { name: 'text.mp4', make: (path) => writeFileSync(path, 'this is not a video\n'), exports: false },
  {
    name: 'silent.mp4',
    make: (path) =>
      execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'testsrc=size=160x120:rate=25:duration=4', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-y', path]),
    exports: true,
  },
];

it('handles a 0-byte video, a text file named .mp4 and a silent video without losing state', async () => {
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'lines.srt'), SRT);
  for (const { name, make, exports } of cases) {
    const video = join(folder, name);
    make(video);
    // A fresh program for each: every case starts from an empty editor.
    const app = await launch({ home });
    try {
      const { page, call } = await mainAnsweringBoxes(app);
      await call('openFile', { path: video });
      await call('openFile', { path: join(folder, 'lines.srt') });
      await clipOfFirstTwoLines(page);
      const before = await state(page);
      assert.equal(before.clips.length, 1, name);

      // No sound to preview in any of them: the line preview fails quietly.
      assert.equal((await call('previewLine', { index: 0 })).result, false, `${name}: line preview`);
      const exported = await call('exportClip', { clipId: before.clips[0].id });
      if (exports) {
        assert.deepEqual(exported.boxes, [], `${name}: the picture is cut`);
        const streams = execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_type', '-of', 'csv=p=0', exported.result]);
        assert.equal(String(streams).trim(), 'video', `${name}: a clip without sound`);
      } else {
        assert.deepEqual(exported.boxes, ['Error'], `${name}: quick export reports the broken video`);
      }
      const after = await state(page);
      assert.equal(after.srtArray.length, 2, `${name}: the lines stay`);
      assert.deepEqual(after.clips, before.clips, `${name}: the clips stay`);
      assert.equal(after.exportingClipId, null, `${name}: no export is left running`);
    } finally {
      await app.close();
    }
  }
});
