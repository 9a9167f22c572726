// Starts the real program under its own Xvfb and D-Bus session with a throw-away HOME, and
// connects puppeteer-core to its web views through Qt WebEngine's remote debugging port.
import { execFile, execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

const require = createRequire(new URL('../../ui/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const run = promisify(execFile);

export const VANTELO = process.env.VANTELO_BIN;
if (!VANTELO) throw new Error('VANTELO_BIN must name the built program');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

/** Starts an X server of its own and answers its display name. */
export async function startDisplay() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const number = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    xvfb.on('exit', () => reject(new Error('Xvfb did not start')));
  });
  return { display: `:${number}`, stop: () => xvfb.kill() };
}

async function until(what, probe, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
    } catch {
      // not ready yet
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

/**
 * Runs the program (or another web-view program, for comparison) with `args`. `home` may be given
 * to keep the user's folders between runs. The answer offers the browser connection, the process's
 * standard error, its exit and `startAgain`, which runs a second start of the program in the same
 * session and answers its exit.
 */
export async function launch({ home, program = VANTELO, args = [] } = {}) {
  const ownHome = !home;
  home ??= mkdtempSync(join(tmpdir(), 'vantelo-home-'));
  const { display, stop } = await startDisplay();
  const port = await freePort();
  const env = { ...process.env, HOME: home, DISPLAY: display, XDG_RUNTIME_DIR: home, QTWEBENGINE_DISABLE_SANDBOX: '1' };
  const child = spawn('dbus-run-session', ['--', program, ...args], {
    env: { ...env, QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}` },
    stdio: ['ignore', 'pipe', 'pipe'],
    // A group of its own, so that ending it also ends the session's D-Bus daemon.
    detached: true,
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  child.stdout.resume();
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));

  const browser = await until('the remote debugging port', () =>
    puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null }),
  );

  const app = {
    pid: child.pid,
    home,
    display,
    browser,
    exited,
    stderr: () => stderr,
    /** The page of the window whose address ends with `page`, once it exists. */
    page: (page) =>
      until(`page ${page}`, async () => {
        for (const target of browser.targets())
          if (target.type() === 'page' && target.url().endsWith(page)) return target.page();
        return null;
      }),
    startAgain: (...again) =>
      new Promise((resolve) =>
        spawn(program, again, { env, stdio: 'ignore' }).on('exit', (code, signal) => resolve({ code, signal })),
      ),
    xdotool: async (...args) =>
      (await run('xdotool', args, { env: { ...process.env, DISPLAY: display } })).stdout.trim(),
    async close() {
      browser.disconnect();
      try {
        process.kill(-child.pid, 'SIGTERM');
      } catch {
        // the group has already ended
      }
      await exited;
      stop();
      if (ownHome) rmSync(home, { recursive: true, force: true });
    },
  };
  return app;
}

/** The configuration file of a start whose home folder is `home`. */
export const appConfPath = (home) => join(home, '.config', 'com.dervalon.vantelo', 'app.conf');

/** The page's HTML as the host served it, before any script changed the document. */
export async function servedHtml(page) {
  const session = await page.createCDPSession();
  await session.send('Page.enable');
  const { frameTree } = await session.send('Page.getFrameTree');
  const { content } = await session.send('Page.getResourceContent', { frameId: frameTree.frame.id, url: page.url() });
  await session.detach();
  return content;
}

/** The main window's page once its view has connected to the editor store. */
export async function connectedMain(app) {
  const main = await app.page('/index.html');
  await main.waitForSelector('#root [data-window="main"][data-connected="yes"]');
  return main;
}

/** Top-level windows whose title matches the pattern (xdotool's regular expression). */
export async function findWindows(app, pattern) {
  try {
    const ids = await app.xdotool('search', '--onlyvisible', '--name', pattern);
    return ids ? ids.split('\n') : [];
  } catch {
    return [];
  }
}

/** Width and height of a window, as the X server has it. */
export async function windowSize(app, id) {
  const out = await app.xdotool('getwindowgeometry', '--shell', id);
  const value = (name) => Number(/^(\w+)=(\d+)$/m.exec(out.split('\n').find((l) => l.startsWith(name)))[2]);
  return { width: value('WIDTH'), height: value('HEIGHT') };
}

/** Calls a bridge command from the page; answers { result } or { error }. */
export function callBridge(page, name, args = {}) {
  return page.evaluate(
    async (callName, callArgs) => {
      const bridge = await window.vanteloBridge;
      try {
        return { result: await bridge.call(callName, callArgs) };
      } catch (error) {
        return { error: error.message };
      }
    },
    name,
    args,
  );
}

/** The ids of the display's visible windows; the main window alone is several. */
export async function visibleWindows(app) {
  return (await app.xdotool('search', '--onlyvisible', '--name', '.*').catch(() => '')).split('\n').filter(Boolean);
}

/**
 * Runs a bridge call, pressing Return in every window it opens beyond `own` (message boxes);
 * answers its result and the titles of the boxes it answered.
 */
export async function callAnsweringBoxes(app, own, page, name, args = {}) {
  const boxes = [];
  // A box is counted once and answered once; only a key that seems lost (5 s) is sent again.
  const answeredAt = new Map();
  let done = false;
  const call = callBridge(page, name, args).finally(() => (done = true));
  while (!done) {
    for (const id of (await visibleWindows(app)).filter((id) => !own.has(id))) {
      if (!answeredAt.has(id)) boxes.push(await app.xdotool('getwindowname', id).catch(() => '?'));
      else if (Date.now() - answeredAt.get(id) < 5000) continue;
      answeredAt.set(id, Date.now());
      await app.xdotool('key', '--window', id, 'Return').catch(() => {});
    }
    await sleep(150);
  }
  return { ...(await call), boxes };
}

/** The connected main page, and a bridge caller that answers the boxes each call opens. */
export async function mainAnsweringBoxes(app) {
  const page = await connectedMain(app);
  const own = new Set(await visibleWindows(app));
  return { page, call: (name, args) => callAnsweringBoxes(app, own, page, name, args) };
}

/** Selects lines 1 and 2 and makes them a clip. */
export async function clipOfFirstTwoLines(page) {
  await callBridge(page, 'onClickRowOutline', { index: 0 });
  await callBridge(page, 'onClickRowOutline', { index: 1, shift: true });
  await callBridge(page, 'createClip');
}

const answerDialogScript = new URL('../support/answer_dialog.sh', import.meta.url).pathname;

/**
 * Answers the native dialog titled `title` in the program's display: `file` types the path into a
 * file dialog, `key` presses the key in a message box. Resolves with the script's exit code.
 */
export function answerDialog(app, title, action, value) {
  const child = spawn(answerDialogScript, [title, action, value], {
    env: { ...process.env, DISPLAY: app.display },
    stdio: 'ignore',
  });
  return new Promise((resolve) => child.on('exit', resolve));
}

/** Writes a test video: a test pattern with a 440 Hz tone, H.264 and AAC in MP4. */
export function makeTestVideo(path, { seconds, size = '160x120' }) {
  execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `testsrc=size=${size}:rate=25:duration=${seconds}`, '-f',
    'lavfi', '-i', `sine=frequency=440:duration=${seconds}`, '-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-c:a', 'aac',
    '-shortest', '-y', path]);
}
