// Saves a 50,000-line project and kills the program at 20 moments across the save: the project file
// is always either the old file, byte for byte, or the complete new one; never a torn file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, it } from 'node:test';
import { callBridge, connectedMain, launch } from './harness.mjs';

const CLI = process.env.VANTELO_CLI_BIN;
const LINES = 50_000;
const KILLS = 20;
const home = mkdtempSync(join(tmpdir(), 'vantelo-kill-'));
// In the Videos folder's Vantelo folder, which the program may use without a dialog's grant.
const folder = join(home, 'Videos', 'Vantelo');
const project = join(folder, 'big.vnl');
after(() => rmSync(home, { recursive: true, force: true }));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const clock = (seconds) => `00:${String(Math.floor(seconds / 60) % 60).padStart(2, '0')}:${String(seconds % 60).padStart(2, '0')},000`;

function writeProject(title) {
  const srtArray = Array.from({ length: LINES }, (_, i) => ({
    id: String(i + 1), startTime: clock(i), startSeconds: i, endTime: clock(i + 1), endSeconds: i + 1, text: `Line ${i + 1}`,
  }));
  const clip = { id: '1700000000000', text: 'Line 1 Line 2', startIndex: 0, endIndex: 1, start: 0, end: 2, duration: 2000, title };
  mkdirSync(folder, { recursive: true });
  const json = join(home, 'document.json');
  writeFileSync(json, JSON.stringify({ metadata: {}, inputVideoPath: join(home, 'big.mp4'), srtArray, clips: [clip] }));
  writeFileSync(project, execFileSync(CLI, ['project', 'encode', json], { maxBuffer: 1 << 28 }));
}

/** The decoded project, or null when the file does not decode whole. */
function decoded() {
  try {
    return JSON.parse(execFileSync(CLI, ['project', 'decode', project], { maxBuffer: 1 << 28, stdio: ['ignore', 'pipe', 'ignore'] }));
  } catch {
    return null;
  }
}

/** Opens the project, renames its clip to `title` and starts the save; answers when the save began. */
async function startSave(app, title) {
  const main = await connectedMain(app);
  assert.deepEqual(await callBridge(main, 'openFile', { path: project }), { result: null });
  await callBridge(main, 'saveEditTitleClip', { title, index: 0 });
  const started = Date.now();
  const saved = callBridge(main, 'saveProject');
  // A kill ends the page under the call; that is the point, not a failure.
  saved.catch(() => {});
  return { started, saved };
}

it(`leaves the old or the complete new project whenever the program is killed during a save (${KILLS} kills)`, async () => {
  writeProject('old');
  // One save to the end, timed, to spread the kills over its whole length.
  let app = await launch({ home });
  const { started, saved } = await startSave(app, 'measured');
  await saved;
  const saveMs = Date.now() - started;
  await app.close();
  assert.equal(decoded().clips[0].title, 'measured');

  const outcomes = { old: 0, new: 0 };
  for (let kill = 0; kill < KILLS; kill++) {
    const before = readFileSync(project);
    const title = `kill ${kill}`;
    app = await launch({ home });
    try {
      await startSave(app, title);
      await sleep(Math.round((kill / (KILLS - 1)) * saveMs * 1.3));
      process.kill(-app.pid, 'SIGKILL');
    } finally {
      await app.close();
    }
    if (readFileSync(project).equals(before)) {
      outcomes.old++;
    } else {
      const document = decoded();
      assert.ok(document, `after kill ${kill} the project decodes`);
      assert.equal(document.clips[0].title, title, `after kill ${kill} the new project is the one saved`);
      assert.equal(document.srtArray.length, LINES, `after kill ${kill} every line is there`);
      outcomes.new++;
    }
  }
  console.log(`kills survived: ${KILLS} (old file kept ${outcomes.old}, new file complete ${outcomes.new}); save took ${saveMs} ms`);

  // Temporaries a kill left are gone after the next save.
  app = await launch({ home });
  try {
    await (await startSave(app, 'final')).saved;
  } finally {
    await app.close();
  }
  assert.deepEqual(readdirSync(folder).filter((name) => name.includes('.tmp-')), []);
  assert.equal(decoded().clips[0].title, 'final');
});
