// The Settings window in the real program: Close changes nothing, Save applies the theme everywhere.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { appConfPath, callBridge, connectedMain, launch } from './harness.mjs';

const poll = { polling: 100, timeout: 10000 };

async function openSettings(app, main) {
  await callBridge(main, 'openSettingsWindow');
  const settings = await app.page('/win-settings.html');
  await settings.waitForSelector('.settings .language option');
  return settings;
}

/** Clicks a button that closes its window: the click's own answer may lose the race with the close. */
async function clickClosing(button) {
  await button.click().catch((error) => {
    if (!/Target closed/.test(error.message)) throw error;
  });
}

async function closed(app) {
  for (let i = 0; i < 100; i++) {
    if (!app.browser.targets().some((t) => t.url().endsWith('/win-settings.html'))) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('the Settings window stayed open');
}

describe('the Settings window', () => {
  let app;
  let main;
  let appConf;
  before(async () => {
    app = await launch();
    main = await connectedMain(app);
    await callBridge(main, 'getAppConfig');
    appConf = appConfPath(app.home);
  });
  after(() => app.close());

  it('shows the stored configuration, and Close after another theme changes nothing', async () => {
    const before = readFileSync(appConf, 'utf8');
    const settings = await openSettings(app, main);
    assert.equal(await settings.$eval('select[name="lang"]', (s) => s.value), 'en');
    assert.equal(await settings.$eval('.apikey input', (i) => [i.type, i.placeholder.length].join()), 'password,44');
    assert.match(await settings.$eval('.output-dir input', (i) => i.value), /\/Videos\/Vantelo$/);
    assert.equal(await settings.$eval('.cut-mode-choice input[value="SMART"]', (i) => i.checked), true);
    await settings.click('.theme-choice input[value="DARK"]');
    const [close] = await settings.$$('xpath/.//button[contains(., "Close")]');
    await clickClosing(close);
    await closed(app);
    assert.equal(readFileSync(appConf, 'utf8'), before);
    assert.equal(await main.evaluate(() => document.body.classList.contains('theme-dark')), false);
  });

  it('saves Dark, French and full re-encodes with an empty key: every window turns dark and no key is stored', async () => {
    const settings = await openSettings(app, main);
    await settings.click('.theme-choice input[value="DARK"]');
    await settings.click('.cut-mode-choice input[value="REENCODE"]');
    await settings.select('select[name="lang"]', 'fr');
    const [save] = await settings.$$('xpath/.//button[contains(., "Save Changes")]');
    await clickClosing(save);
    await closed(app);
    await main.waitForFunction(() => document.body.classList.contains('theme-dark'), poll);
    assert.deepEqual(JSON.parse(readFileSync(appConf, 'utf8')), {
      outputDir: JSON.parse(readFileSync(appConf, 'utf8')).outputDir,
      lang: 'fr',
      theme: 'DARK',
      cutMode: 'REENCODE',
    });
    const config = (await callBridge(main, 'getAppConfig')).result;
    assert.equal(config.openAIKey, null);
  });
});
