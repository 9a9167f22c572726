// Files handed to the program on its command line and by a second start; a saved project cut by vantelo-cli.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { answerDialog, callBridge, clipOfFirstTwoLines, connectedMain, launch, makeTestVideo } from './harness.mjs';

const CLI = process.env.VANTELO_CLI_BIN;
const folder = mkdtempSync(join(tmpdir(), 'vantelo-open-'));
const video = join(folder, 'first talk.mp4');
const other = join(folder, 'second.mov');
const subtitles = join(folder, 'first talk.srt');
const project = join(folder, 'talk.vnl');
const poll = { polling: 100, timeout: 15000 };

const state = (page) => page.evaluate(async () => (await window.vanteloBridge).state.current);
const untilState = (page, test) =>
  page.waitForFunction(
    async (source) => new Function('s', `return ${source}`)((await window.vanteloBridge).state.current),
    poll,
    test,
  );

function cli(...args) {
  const run = spawnSync(CLI, args, { encoding: 'utf8' });
  return { status: run.status, out: run.stdout, err: run.stderr };
}

function secondsOf(file) {
  return Number(execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', file], { encoding: 'utf8' }));
}

after(() => rmSync(folder, { recursive: true, force: true }));

describe('files given to the program', () => {
  let app;
  let main;
  before(async () => {
    makeTestVideo(video, { seconds: 6 });
    makeTestVideo(other, { seconds: 3 });
    writeFileSync(subtitles, '1\n00:00:01,000 --> 00:00:02,000\nOne\n\n2\n00:00:02,000 --> 00:00:03,500\nTwo\n\n3\n00:00:04,000 --> 00:00:04,500\nThree\n\n4\n00:00:04,500 --> 00:00:05,500\nFour\n');
    app = await launch({ args: [video] });
    main = await connectedMain(app);
  });
  after(async () => await app.close());

  it('starts a project with a video named on the command line', async () => {
    await main.waitForSelector('.load-content', poll);
    const now = await state(main);
    assert.equal(now.mode, 'EMPTY_VIDEO_LOADED');
    assert.equal(now.inputVideoPath, video);
  });

  it('hands a second start\'s files to the running program, which loads subtitles and opens projects', async () => {
    assert.deepEqual(await app.startAgain(subtitles), { code: 0, signal: null });
    await untilState(main, 's.mode === "READY" && s.srtArray.length === 4');

    await clipOfFirstTwoLines(main);
    await callBridge(main, 'onClickRowOutline', { index: 2 });
    await callBridge(main, 'onClickRowOutline', { index: 3, shift: true });
    await callBridge(main, 'createClip');
    assert.equal((await state(main)).clips.length, 2);
    await Promise.all([callBridge(main, 'saveProject'), answerDialog(app, 'Save Project', 'file', project)]);
    assert.ok(existsSync(project));

    // Another video asks before replacing the project; answering Yes starts the new one.
    const [again] = await Promise.all([app.startAgain(other), answerDialog(app, 'New Project', 'key', 'Return')]);
    assert.equal(again.code, 0);
    await untilState(main, `s.mode === "EMPTY_VIDEO_LOADED" && s.inputVideoPath === ${JSON.stringify(other)}`);

    await Promise.all([app.startAgain(project), answerDialog(app, 'Open Project', 'key', 'Return')]);
    await untilState(main, 's.clips.length === 2');
  });

  it('cuts the saved project from the command line, as one job or two, and names the clips it cannot cut', async () => {
    const clips = JSON.parse(cli('project', 'decode', project).out).clips;
    const one = join(folder, 'one');
    const two = join(folder, 'two');
    const byOne = cli('export', '--out', one, '--srt', project);
    assert.equal(byOne.status, 0, byOne.err);
    assert.equal(byOne.out.split('\n').filter((line) => line.includes(' done ')).length, 2, byOne.out);
    const names = readdirSync(one).sort();
    assert.deepEqual(names, ['first_talk_1_2.mp4', 'first_talk_1_2.srt', 'first_talk_3_4.mp4', 'first_talk_3_4.srt']);
    for (const [index, clip] of clips.entries()) {
      const file = join(one, names[index * 2]);
      assert.ok(Math.abs(secondsOf(file) - (clip.end - clip.start)) <= 0.04 + 1e-6, `${file} lasts the clip`);
    }
    assert.match(readFileSync(join(one, 'first_talk_1_2.srt'), 'utf8'), /^1\r\n00:00:00,000 --> 00:00:01,000\r\nOne/);

    assert.equal(cli('export', '--out', two, '--jobs', '2', project).status, 0);
    for (const name of ['first_talk_1_2.mp4', 'first_talk_3_4.mp4'])
      assert.ok(readFileSync(join(one, name)).equals(readFileSync(join(two, name))), `${name} is the same with two jobs`);

    const picked = cli('export', '--out', join(folder, 'picked'), '--clips', clips[1].id, project);
    assert.equal(picked.status, 0);
    assert.deepEqual(readdirSync(join(folder, 'picked')), ['first_talk_3_4.mp4']);

    // Joined into one video, the later clip first, with the subtitles re-timed beside it.
    const reel = join(folder, 'reel.mp4');
    const joined = cli('export', '--join', reel, '--srt', '--clips', `${clips[1].id},${clips[0].id}`, project);
    assert.equal(joined.status, 0, joined.err);
    const total = clips.reduce((sum, clip) => sum + clip.end - clip.start, 0);
    assert.ok(Math.abs(secondsOf(reel) - total) <= 0.08, `the joined video lasts ${secondsOf(reel)} s, not ${total} s`);
    assert.match(readFileSync(join(folder, 'reel.srt'), 'utf8'), /^1\r\n00:00:00,000 --> 00:00:00,500\r\nThree\r\n/);

    renameSync(video, `${video}.away`);
    const missing = cli('export', '--out', join(folder, 'missing'), project);
    renameSync(`${video}.away`, video);
    assert.equal(missing.status, 1);
    assert.match(missing.err, /clip \d+ \(first_talk_1_2\.mp4\)/);
    assert.match(missing.err, /2 of 2 clips failed/);
    assert.deepEqual(readdirSync(join(folder, 'missing')), []);
  });
});
