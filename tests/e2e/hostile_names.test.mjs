// Videos, subtitles and projects under hostile names: New, line preview, quick export, open and save
// work or fail with a clear error, and no name is ever run through a shell or read as an option.
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, it } from 'node:test';
import { callBridge, clipOfFirstTwoLines, launch, mainAnsweringBoxes, makeTestVideo } from './harness.mjs';

const CLI = process.env.VANTELO_CLI_BIN;
const home = mkdtempSync(join(tmpdir(), 'vantelo-names-'));
const folder = join(home, 'Videos', 'Vantelo');
after(() => rmSync(home, { recursive: true, force: true }));

const LONGEST = 'a'.repeat(251); // with ".mp4", the longest name a file may have
const names = [
  'two words',
  `it's "quoted"`,
  '$(touch pwned)',
  '-x leading dash',
  'line\nbreak',
  '\u05e9\u05dc\u05d5\u05dd \u202eevil',
  'clip \u{1f3ac}\u{1f600}',
  LONGEST,
];
const SRT = '1\n00:00:00,500 --> 00:00:01,500\nOne\n\n2\n00:00:01,500 --> 00:00:03,000\nTwo\n\n3\n00:00:03,000 --> 00:00:04,000\nThree\n';

const state = (page) => page.evaluate(async () => (await window.vanteloBridge).state.current);

function makeProject(name, video) {
  const document = join(home, 'document.json');
  const lines = [[0.5, 1.5, 'One'], [1.5, 3, 'Two'], [3, 4, 'Three']].map(([start, end, text], i) => ({
    id: String(i + 1), startTime: '', startSeconds: start, endTime: '', endSeconds: end, text,
  }));
  const clip = { id: '1700000000000', text: 'One Two', startIndex: 0, endIndex: 1, start: 0.5, end: 3, duration: 2500, title: null };
  writeFileSync(document, JSON.stringify({ metadata: {}, inputVideoPath: video, srtArray: lines, clips: [clip] }));
  writeFileSync(join(folder, `${name}.vnl`), execFileSync(CLI, ['project', 'encode', document]));
}

it('works with hostile file names or fails with a clear error, and never runs or reads a name', async () => {
  mkdirSync(folder, { recursive: true });
  const source = join(home, 'source.mp4');
  makeTestVideo(source, { seconds: 5 });
  for (const name of names) {
    const label = JSON.stringify(name.length > 20 ? `${name.slice(0, 8)}…(${Buffer.byteLength(name)} bytes)` : name);
    const video = join(folder, `${name}.mp4`);
    copyFileSync(source, video);
    writeFileSync(join(folder, `${name}.srt`), SRT);
    makeProject(name, video);

    const app = await launch({ home });
    try {
      const { page, call } = await mainAnsweringBoxes(app);

      await call('openFile', { path: video });
      assert.equal((await state(page)).mode, 'EMPTY_VIDEO_LOADED', `${label}: New`);
      await call('openFile', { path: join(folder, `${name}.srt`) });
      assert.equal((await state(page)).srtArray.length, 3, `${label}: subtitles`);
      assert.equal((await call('previewLine', { index: 1 })).result, true, `${label}: line preview`);

      await clipOfFirstTwoLines(page);
      const [clip] = (await state(page)).clips;
      const exported = await call('exportClip', { clipId: clip.id });
      if (name === LONGEST) {
        // The clip's name would be longer than a name may be: a clear error, and no file.
        assert.deepEqual(exported.boxes, ['Error'], `${label}: quick export refused`);
        assert.deepEqual(readdirSync(folder).filter((file) => file.startsWith('aaaa') && file.endsWith('.mp4')), [`${name}.mp4`]);
      } else {
        assert.deepEqual(exported.boxes, [], `${label}: quick export without an error`);
        const streams = execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_type', '-of', 'csv=p=0', exported.result]);
        assert.equal(String(streams).trim(), 'video\naudio', `${label}: the exported clip`);
      }

      const opened = await call('openFile', { path: join(folder, `${name}.vnl`) });
      assert.deepEqual(opened.boxes, ['Open Project'], `${label}: only the question before opening`);
      assert.equal((await state(page)).inputVideoPath, video, `${label}: open`);
      await callBridge(page, 'saveEditTitleClip', { title: 'renamed', index: 0 });
      const saved = await call('saveProject');
      assert.deepEqual(saved.boxes, [], `${label}: save without an error`);
      const reread = JSON.parse(execFileSync(CLI, ['project', 'decode', join(folder, `${name}.vnl`)]));
      assert.equal(reread.clips[0].title, 'renamed', `${label}: the saved project`);
    } finally {
      await app.close();
    }
  }
  // Nothing was run through a shell, nor taken for an option.
  for (const place of [home, folder, process.cwd()]) {
    assert.equal(existsSync(join(place, 'pwned')), false, `nothing ran in ${place}`);
    assert.deepEqual(readdirSync(place).filter((file) => file.startsWith('-') && !file.endsWith('.mp4') && !file.endsWith('.srt') && !file.endsWith('.vnl')), []);
  }
});
