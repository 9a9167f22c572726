// A monkey for the main window: random clicks, Shift-clicks, keys from the key map, clip menus, undo
// and redo, with dialogs answered at random, all from one seed. After every step it checks that the
// program lives, that the page raised no error, and that the editor's invariants hold.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { callBridge, connectedMain, launch, makeTestVideo, visibleWindows } from './harness.mjs';

/** A small, fast, seedable generator (mulberry32), so that a seed replays its run. */
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return { next, pick: (list) => list[Math.floor(next() * list.length)] };
}

const KEYS = ['Escape', 'c', 's', 'z', 'x', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Delete', 'Space'];
// Buttons that leave the project (New, Open) or open other windows are left to other tests.
const SPARED_BUTTONS = /^(New|Open|Settings|Export)$/;

const modesWith = {
  PENDING_END_SELECT: (s) => s.startIndex !== null && s.startIndex === s.cursorIndex,
  PENDING_END_MARK: (s) => s.markStartIndex !== null && s.startIndex !== null && s.startIndex === s.cursorIndex,
  RANGE_SELECTED_NO_CLIP: (s) => s.startIndex !== null && s.startIndex < s.endIndex && s.cursorIndex !== null,
  CLIP_SELECTED: (s) => s.selectedClip !== null && s.startIndex !== null && s.endIndex !== null,
  CLIP_EDITING: (s) => s.startIndex !== null && s.startIndex < s.endIndex && s.cursorIndex === s.startIndex,
  READY: (s) => s.srtArray.length > 0,
};

/** The broken invariants of an editor state; empty when it is sound. */
export function brokenInvariants(s) {
  const broken = [];
  const count = s.srtArray.length;
  if (s.startIndex !== null && s.endIndex !== null && s.startIndex > s.endIndex) broken.push('startIndex > endIndex');
  for (const field of ['startIndex', 'endIndex', 'cursorIndex', 'markStartIndex'])
    if (s[field] !== null && !(Number.isInteger(s[field]) && s[field] >= 0 && s[field] < count))
      broken.push(`${field} ${s[field]} outside 0..${count - 1}`);
  const ids = s.clips.map((clip) => clip.id);
  if (new Set(ids).size !== ids.length) broken.push('clip ids repeat');
  if (s.historyActionStack.length > 5) broken.push(`history holds ${s.historyActionStack.length}`);
  if (s.redoStack.length > 2) broken.push(`redo holds ${s.redoStack.length}`);
  const modeHolds = modesWith[s.mode];
  if (modeHolds && !modeHolds(s)) broken.push(`mode ${s.mode} without its fields`);
  return broken;
}

function subtitles(lines) {
  const clock = (tenths) => {
    const ms = tenths * 100;
    const pad = (n, w = 2) => String(n).padStart(w, '0');
    return `00:${pad(Math.floor(ms / 60000))}:${pad(Math.floor(ms / 1000) % 60)},${pad(ms % 1000, 3)}`;
  };
  return Array.from({ length: lines }, (_, i) => `${i + 1}\n${clock(i * 5)} --> ${clock(i * 5 + 4)}\nLine ${i + 1}\n`).join('\n');
}

async function clickOne(page, random, selector, options = {}) {
  const elements = await page.$$(selector);
  if (elements.length === 0) return 'nothing to click';
  const index = Math.floor(random.next() * elements.length);
  try {
    await elements[index].click(options);
  } catch {
    return 'scrolled away';
  }
  return `#${index}`;
}

/** Answers every dialog over the main window: file dialogs are cancelled, boxes get Return or Escape. */
async function answerDialogs(app, ownWindows, random) {
  const answered = [];
  for (const id of (await visibleWindows(app)).filter((id) => !ownWindows.has(id))) {
    const geometry = await app.xdotool('getwindowgeometry', '--shell', id).catch(() => '');
    const height = Number(/HEIGHT=(\d+)/.exec(geometry)?.[1] ?? 0);
    const key = height > 250 ? 'Escape' : random.pick(['Return', 'Escape']);
    // A file dialog has the keyboard; a box takes the key sent to its own window.
    await (height > 250 ? app.xdotool('key', key) : app.xdotool('key', '--window', id, key)).catch(() => {});
    answered.push(`${height > 250 ? 'file dialog' : 'box'} ${key}`);
  }
  return answered;
}

const steps = [
  [30, 'click row', (c) => clickOne(c.page, c.random, '.outline [data-index]')],
  [12, 'shift-click row', async (c) => {
    await c.page.keyboard.down('Shift');
    try {
      return await clickOne(c.page, c.random, '.outline [data-index]');
    } finally {
      await c.page.keyboard.up('Shift');
    }
  }],
  [25, 'key', async (c) => {
    const key = c.random.pick(KEYS);
    await c.page.keyboard.press(key === 'Space' ? ' ' : key);
    return key;
  }],
  [8, 'make clip', async (c) => {
    await c.page.keyboard.press('c');
    return 'c';
  }],
  [8, 'undo or redo', async (c) => {
    const redo = c.random.next() < 0.4;
    await c.page.keyboard.down('Control');
    if (redo) await c.page.keyboard.down('Shift');
    await c.page.keyboard.press('z');
    if (redo) await c.page.keyboard.up('Shift');
    await c.page.keyboard.up('Control');
    return redo ? 'redo' : 'undo';
  }],
  [8, 'toolbar', async (c) => {
    const buttons = [];
    for (const button of await c.page.$$('.topbar button:not([disabled])'))
      if (!SPARED_BUTTONS.test((await button.evaluate((b) => b.textContent)).trim())) buttons.push(button);
    if (buttons.length === 0) return 'no button';
    const button = c.random.pick(buttons);
    const text = (await button.evaluate((b) => b.textContent)).trim();
    await button.click().catch(() => {});
    return text;
  }],
  [8, 'clip', (c) => clickOne(c.page, c.random, '.clips .item')],
  [9, 'clip menu', async (c) => {
    const opened = await clickOne(c.page, c.random, '.clips .item', { button: 'right' });
    // The menu is loaded on the first right click.
    await c.page.waitForSelector('.clip-menu', { timeout: 2000 }).catch(() => {});
    const item = await clickOne(c.page, c.random, '.bp6-menu-item:not(.bp6-disabled)');
    return `${opened} ${item}`;
  }],
];
/** The steps to take: all, or those MONKEY_STEPS names (a comma list), to narrow down a failure. */
function chosenSteps() {
  const names = process.env.MONKEY_STEPS?.split(',');
  return names ? steps.filter(([, name]) => names.includes(name)) : steps;
}

function chooseStep(random, available) {
  let roll = random.next() * available.reduce((sum, [weight]) => sum + weight, 0);
  for (const step of available) {
    roll -= step[0];
    if (roll < 0) return step;
  }
  return available[0];
}

/**
 * Runs the monkey for `seconds` from `seed`. Answers the step count, the modes it reached and the
 * most clips it held at once; throws with the seed and the
 * last 20 steps when a check fails.
 */
export async function runMonkey({ seconds, seed }) {
  const random = generator(seed);
  const home = mkdtempSync(join(tmpdir(), 'vantelo-monkey-'));
  const media = join(home, 'Videos', 'Vantelo');
  mkdirSync(media, { recursive: true });
  const video = join(media, 'monkey.mp4');
  const srt = join(media, 'monkey.srt');
  makeTestVideo(video, { seconds: 6 });
  writeFileSync(srt, subtitles(60));

  const app = await launch({ home });
  const history = [];
  const errors = [];
  let exited = null;
  app.exited.then((status) => (exited = status));
  try {
    const page = await connectedMain(app);
    page.on('pageerror', (error) => errors.push(String(error)));
    await callBridge(page, 'openFile', { path: video });
    await callBridge(page, 'openFile', { path: srt });
    // The main window is more than one X window; whatever shows up later is a dialog.
    const ownWindows = new Set(await visibleWindows(app));
    const deadline = Date.now() + seconds * 1000;
    const context = { page, random };
    const available = chosenSteps();
    const modes = new Set();
    let mostClips = 0;
    const failure = (problems) =>
      new Error(`monkey failed at step ${history.length} (seed ${seed}): ${problems.join('; ')}\nlast steps:\n  ${history.slice(-20).join('\n  ')}`);
    while (Date.now() < deadline) {
      const [, name, act] = chooseStep(random, available);
      const problems = [];
      try {
        history.push(name);
        const detail = await act(context);
        await new Promise((resolve) => setTimeout(resolve, 30));
        const answered = await answerDialogs(app, ownWindows, random);
        history[history.length - 1] = [name, detail, ...answered].join(' ');
        problems.push(...errors.splice(0));
        const state = await page.evaluate(async () => (await window.vanteloBridge).state.current);
        problems.push(...brokenInvariants(state));
        modes.add(state.mode);
        mostClips = Math.max(mostClips, state.clips.length);
      } catch (error) {
        // A page that goes away under a step is most often the program ending; let its exit show.
        await Promise.race([app.exited, new Promise((resolve) => setTimeout(resolve, 1000))]);
        problems.push(String(error.message ?? error));
      }
      if (exited) problems.unshift(`the program ended: ${JSON.stringify(exited)}`);
      if (problems.length) throw failure(problems);
    }
    return { seed, steps: history.length, modes: [...modes].sort(), mostClips };
  } finally {
    await app.close();
    rmSync(home, { recursive: true, force: true });
  }
}
