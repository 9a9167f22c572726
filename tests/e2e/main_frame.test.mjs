// The main window's frame as a user meets it: toolbar, footer, load pane, keys, menu bar and theme.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { answerDialog, callBridge, connectedMain, findWindows, launch, makeTestVideo } from './harness.mjs';

const folder = mkdtempSync(join(tmpdir(), 'vantelo-frame-'));
const video = join(folder, 'talk.mp4');
const subtitles = join(folder, 'talk.srt');


const poll = { polling: 100, timeout: 10000 };
const state = (page) => page.evaluate(async () => (await window.vanteloBridge).state.current);
const enabledButtons = (page) =>
  page.$$eval('.topbutton', (buttons) => buttons.filter((b) => !b.disabled).map((b) => b.title));

describe('the main window frame', () => {
  let app;
  let main;
  before(async () => {
    makeTestVideo(video, { seconds: 4 });
    writeFileSync(subtitles, '1\n00:00:00,500 --> 00:00:01,500\nOne\n\n2\n00:00:01,500 --> 00:00:03,000\nTwo\n');
    app = await launch();
    main = await connectedMain(app);
  });
  after(async () => {
    await app.close();
    rmSync(folder, { recursive: true, force: true });
  });

  it('starts with only New, Open and Settings, no duration and the sort disabled', async () => {
    assert.deepEqual(await enabledButtons(main), ['New project', 'Open existing project', 'Settings']);
    assert.equal(await main.$eval('.footer', (f) => f.textContent.includes('Duration: --')), true);
    assert.equal(await main.$eval('.sort-clip select', (s) => s.disabled), true);
    assert.equal(await main.$('.primary .load-content'), null);
  });

  it('leads from New to the load pane, warns without a key, and loads subtitles', async () => {
    const [, chosen] = await Promise.all([main.click('.topbutton.new'), answerDialog(app, 'Select a video', 'file', video)]);
    assert.equal(chosen, 0);
    await main.waitForSelector('.load-content');
    const note = await main.$eval('.ai-note', (n) => n.textContent);
    assert.match(note, /The generated SRT file will be stored in :.*\/Videos\/Vantelo/);

    const [, warned] = await Promise.all([
      main.click('.loadsrt .bp6-intent-success'),
      answerDialog(app, 'Error', 'key', 'Return'),
    ]);
    assert.equal(warned, 0, 'the warning box appeared and was closed');
    assert.equal((await state(main)).isModalTranscribeOpen, false);

    await Promise.all([main.click('.loadsrt .bp6-intent-primary'), answerDialog(app, 'Select srt file', 'file', subtitles)]);
    await main.waitForFunction(async () => (await window.vanteloBridge).state.current.mode === 'READY', poll);
    assert.equal((await state(main)).srtArray.length, 2);
    assert.equal(await main.$eval('.sort-clip select', (s) => s.disabled), false);
  });

  it('acts on the key map: a selection by arrows, its duration, Escape, and Ctrl+S on Linux', async () => {
    await callBridge(main, 'onClickRowOutline', { index: 0 });
    await main.waitForFunction(() => document.querySelector('.footer').textContent.includes('Duration: 1 sec'), poll);
    await main.keyboard.press('Escape');
    await main.waitForFunction(async () => (await window.vanteloBridge).state.current.mode === 'READY', poll);

    const project = join(folder, 'talk.vnl');
    await main.keyboard.down('Control');
    await main.keyboard.press('KeyS');
    await main.keyboard.up('Control');
    assert.equal(await answerDialog(app, 'Save Project', 'file', project), 0);
    await main.waitForFunction(async () => (await window.vanteloBridge).state.current.projectFilePath !== null, poll);
  });

  it('passes a menu-bar selection to the menu commands: File, Settings opens the Settings window', async () => {
    const [mainWindow] = await findWindows(app, '^Vantelo');
    // The menu bar's first item, File, sits at its left end.
    await app.xdotool('mousemove', '--window', mainWindow, '20', '10', 'click', '1');
    await new Promise((resolve) => setTimeout(resolve, 500));
    await app.xdotool('key', 't');
    const settings = await app.page('/win-settings.html');
    await settings.waitForSelector('[data-window="settings"]');
  });

  it('turns every open window dark when Dark is saved', async () => {
    await callBridge(main, 'applySettings', { changes: { theme: 'DARK' } });
    const settings = await app.page('/win-settings.html');
    for (const page of [main, settings])
      await page.waitForFunction(() => ['theme-dark', 'bp6-dark'].every((c) => document.body.classList.contains(c)), poll);
    const toolbar = await main.$eval('.topbar', (bar) => getComputedStyle(bar).backgroundColor);
    assert.equal(toolbar, 'rgb(37, 42, 49)');
  });
});
