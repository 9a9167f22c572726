import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { appConfPath, callBridge, connectedMain, findWindows, launch, servedHtml, windowSize } from './harness.mjs';

describe('the program at start-up', () => {
  let app;
  let main;
  before(async () => {
    app = await launch();
    main = await connectedMain(app);
  });
  after(() => app.close());

  it('shows one top-level window "Vantelo" whose page is 1200 × 1000 below its menu bar', async () => {
    const windows = await findWindows(app, '^Vantelo$');
    assert.equal(windows.length, 1);
    const { width, height } = await windowSize(app, windows[0]);
    assert.equal(width, 1200);
    assert.ok(height > 1000 && height < 1060, `a menu bar's height above the page (${height})`);
    assert.deepEqual(await main.evaluate(() => [innerWidth, innerHeight]), [1200, 1000]);
  });

  it('loads the main page from the content table and renders into its mount element', async () => {
    assert.equal(main.url(), 'vantelo://localhost/index.html');
    assert.equal(await main.title(), 'Vantelo');
    const policy = await main.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content);
    assert.match(policy, /^default-src 'self'; img-src 'self' asset: https:\/\/asset\.localhost; media-src /);
  });

  it('paints a first frame from the page itself, which the views then replace', async () => {
    const served = await servedHtml(main);
    const windows = await main.$$eval('#root > *', (views) => views.map((view) => view.getAttribute('data-connected')));
    assert.match(served, /<div id="root"><div [^>]*data-connected="no"><div class="topbar">/);
    assert.match(served, /<body class="">/, 'a new configuration follows the system: no theme classes');
    assert.deepEqual(windows, ['yes']);
  });

  it('refuses inline scripts and scripts from another origin', async () => {
    const server = createServer((_, res) => {
      res.setHeader('Content-Type', 'text/javascript');
      res.end('window.fromElsewhere = true;');
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    try {
      const { port } = server.address();
      const outcome = await main.evaluate(async (src) => {
        const violations = [];
        document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
        const inline = document.createElement('script');
        inline.textContent = 'window.fromInline = true;';
        document.body.append(inline);
        const external = document.createElement('script');
        external.src = src;
        await new Promise((resolve) => {
          external.onerror = external.onload = resolve;
          document.body.append(external);
        });
        await new Promise((resolve) => setTimeout(resolve, 200));
        return { inline: window.fromInline ?? false, external: window.fromElsewhere ?? false, violations };
      }, `http://127.0.0.1:${port}/x.js`);
      assert.deepEqual(outcome, { inline: false, external: false, violations: ['script-src-elem', 'script-src-elem'] });
    } finally {
      server.close();
    }
  });

  it('answers bridge refusals with their exact texts', async () => {
    assert.deepEqual(await callBridge(main, 'foo'), { error: 'command foo not found' });
    const refused = await callBridge(main, 'show_in_folder', {});
    assert.match(refused.error, /^invalid args `path` for command `show_in_folder`/);
    assert.deepEqual(await callBridge(main, 'show_in_folder', { path: 7 }), {
      error: 'invalid args `path` for command `show_in_folder`: expected a text',
    });
  });

  it('serves "/win-export" as the Export page after a diagnostic line, and unknown paths the main page', async () => {
    // Qt WebEngine offers no new tabs to DevTools, so the main page navigates and comes back.
    await main.goto('vantelo://localhost/win-export');
    assert.equal(await main.title(), 'Export');
    assert.ok(await main.$('#modal-export'));
    assert.match(app.stderr(), /Asset `win-export` not found; fallback to win-export\.html/);
    await main.goto('vantelo://localhost/no/such/page');
    assert.equal(await main.title(), 'Vantelo');
    assert.ok(await main.$('#root'));
    await main.goto('vantelo://localhost/index.html');
  });
});

describe('a start with the dark theme saved', () => {
  let app;
  before(async () => {
    const home = mkdtempSync(join(tmpdir(), 'vantelo-home-'));
    mkdirSync(dirname(appConfPath(home)), { recursive: true });
    writeFileSync(appConfPath(home), JSON.stringify({ lang: 'en', theme: 'DARK' }));
    app = await launch({ home });
  });
  after(async () => {
    await app.close();
    rmSync(app.home, { recursive: true, force: true });
  });

  it('is served dark, so that its first paint is dark, and the views keep those classes', async () => {
    const main = await connectedMain(app);
    assert.match(await servedHtml(main), /<body class="theme-dark bp6-dark surfaces-dark">/);
    await main.waitForFunction(async () => (await window.vanteloBridge).state.current.appConfig?.theme === 'DARK');
    const classes = await main.evaluate(() => [...document.body.classList].sort());
    assert.deepEqual(classes, ['bp6-dark', 'surfaces-dark', 'theme-dark']);
  });
});

describe('the end of the program', () => {
  it('ends with status 0 when window.close() closes its last window', async () => {
    const app = await launch();
    try {
      const main = await app.page('/index.html');
      await main.evaluate(() => setTimeout(() => window.close(), 10));
      assert.deepEqual(await app.exited, { code: 0, signal: null });
    } finally {
      await app.close();
    }
  });
});
