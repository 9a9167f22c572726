// Writes PNG screenshots of the main window in the light and dark themes: empty, the load pane and
// the line mode with the search and the clip menu. Run: bench/screenshots.sh [OUTPUT_FOLDER]
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { answerDialog, callBridge, connectedMain, launch, makeTestVideo } from '../tests/e2e/harness.mjs';

const output = resolve(process.argv[2] ?? 'screenshots');
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function makeMedia(folder) {
  const video = join(folder, 'interview.mp4');
  makeTestVideo(video, { seconds: 30, size: '320x240' });
  const words = ['Welcome back to the show.', 'Today we talk about rivers,', 'and the towns that grew beside them.',
    'Our guest has walked the whole length of one.', 'It took her a summer and two pairs of boots.'];
  const entries = [];
  for (let i = 0; i < 40; i++) {
    const clock = (s) => {
      const ms = Math.round(s * 1000);
      return `00:00:${String(Math.floor(ms / 1000)).padStart(2, '0')},${String(ms % 1000).padStart(3, '0')}`;
    };
    entries.push(`${i + 1}\n${clock(i * 0.7)} --> ${clock(i * 0.7 + 0.6)}\n${words[i % words.length]}\n`);
  }
  const subtitles = join(folder, 'interview.srt');
  writeFileSync(subtitles, entries.join('\n'));
  return { video, subtitles };
}

async function answered(app, page, action, title, path) {
  await Promise.all([callBridge(page, action), answerDialog(app, title, 'file', path)]);
}

async function shoot(app, name, title = '^Vantelo') {
  const [window] = (await app.xdotool('search', '--onlyvisible', '--name', title)).split('\n');
  const xwd = execFileSync('xwd', ['-id', window, '-silent', '-display', app.display], { maxBuffer: 64 << 20 });
  execFileSync('convert', ['xwd:-', join(output, `${name}.png`)], { input: xwd });
  console.log(join(output, `${name}.png`));
}

mkdirSync(output, { recursive: true });
const home = mkdtempSync(join(tmpdir(), 'vantelo-shots-'));
const media = makeMedia(home);
const app = await launch({ home });
try {
  const main = await connectedMain(app);
  const settle = () => sleep(600);
  for (const theme of ['LIGHT', 'DARK']) {
    await callBridge(main, 'applySettings', { changes: { theme } });
    await callBridge(main, 'resetAppNewProject');
    await settle();
    await shoot(app, `main-${theme.toLowerCase()}-empty`);
    await answered(app, main, 'newVideo', 'Select a video', media.video);
    await settle();
    await shoot(app, `main-${theme.toLowerCase()}-load`);
    await answered(app, main, 'loadSrtFromComputer', 'Select srt file', media.subtitles);
    await callBridge(main, 'onClickRowOutline', { index: 3 });
    await callBridge(main, 'onClickRowOutline', { index: 6, shift: true });
    await settle();
    for (const [first, last] of [[3, 6], [10, 14]]) {
      await callBridge(main, 'onClickRowOutline', { index: first });
      await callBridge(main, 'onClickRowOutline', { index: last, shift: true });
      await callBridge(main, 'createClip');
    }
    await callBridge(main, 'onClickRowOutline', { index: 20 });
    await callBridge(main, 'onClickRowOutline', { index: 23, shift: true });
    await settle();
    await shoot(app, `main-${theme.toLowerCase()}-lines`);
    await main.click('.outline-search-open');
    await main.keyboard.type('the');
    await settle();
    await shoot(app, `main-${theme.toLowerCase()}-search`);
    await main.keyboard.press('Escape');
    await main.click('.clips .item:nth-child(2)', { button: 'right' });
    await main.waitForSelector('.clip-menu');
    await settle();
    await shoot(app, `main-${theme.toLowerCase()}-clip-menu`);
    await main.keyboard.press('Escape');
    await callBridge(main, 'openExportWindow');
    const exporter = await app.page('/win-export.html');
    await exporter.waitForSelector('.export .content .line');
    await callBridge(exporter, 'toggleClip', { clipId: (await exporter.evaluate(async () => (await window.vanteloBridge).state.current.list[0].id)) });
    await settle();
    await shoot(app, `export-${theme.toLowerCase()}`, '^Export$');
    await exporter.evaluate(() => window.close());
    await callBridge(main, 'openSettingsWindow');
    const settings = await app.page('/win-settings.html');
    await settings.waitForSelector('.settings .language option');
    await settle();
    await shoot(app, `settings-${theme.toLowerCase()}`, '^Settings$');
    await settings.evaluate(() => window.close());
    await settle();
  }
} finally {
  await app.close();
  rmSync(home, { recursive: true, force: true });
}
