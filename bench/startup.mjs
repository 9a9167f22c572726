// Prints, paired in one run against a bare web-view window of the same size: the time from process
// start to the first painted toolbar and to a toolbar that answers, and the memory (PSS) of the whole
// process tree with the main window open. Run: bench/startup.sh
import { launch } from '../tests/e2e/harness.mjs';
import { treePssKiB } from './process_memory.mjs';

const runs = Number(process.env.RUNS ?? 5);
const bare = process.env.BARE_BIN;

async function measure(program, pageSuffix) {
  const started = Date.now();
  const app = await launch({ program });
  try {
    const page = await app.page(pageSuffix);
    // Polled, so it waits for the page's main thread to be free: when the toolbar can answer a click.
    await page.waitForFunction(() => document.querySelector('[data-connected="yes"] .topbar')?.offsetHeight > 0, {
      polling: 5,
      timeout: 30000,
    });
    const live = Date.now() - started;
    await new Promise((resolve) => setTimeout(resolve, 1500));
    // The page's first contentful paint is its toolbar; timeOrigin puts it on the same clock as `started`.
    const { origin, painted } = await page.evaluate(() => ({
      origin: performance.timeOrigin,
      painted: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN,
    }));
    const toolbar = Math.round(origin + painted - started);
    return { toolbar, live, painted, pss: treePssKiB(app.pid) };
  } finally {
    await app.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ours = { toolbar: [], live: [], painted: [], pss: [] };
const floor = { toolbar: [], live: [], painted: [], pss: [] };
for (let i = 0; i < runs; i++) {
  for (const [into, program, page] of [[ours, undefined, '/index.html'], [floor, bare, '']]) {
    for (const [figure, value] of Object.entries(await measure(program, page))) into[figure].push(value);
  }
}
const mib = (kib) => (kib / 1024).toFixed(0);
const ratio = (figure) => (median(ours[figure]) / median(floor[figure])).toFixed(2);
console.log(`start-up to the first painted toolbar: median ${median(ours.toolbar)} ms, bare window ${median(floor.toolbar)} ms, ratio ${ratio('toolbar')}`);
console.log(`start-up to a toolbar that answers (connected, main thread free): median ${median(ours.live)} ms, bare window ${median(floor.live)} ms, ratio ${ratio('live')}`);
console.log(`the page alone, navigation to first contentful paint: median ${median(ours.painted).toFixed(0)} ms, bare window ${median(floor.painted).toFixed(0)} ms`);
console.log(`PSS of the process tree with the main window open: median ${mib(median(ours.pss))} MiB, bare window ${mib(median(floor.pss))} MiB, ratio ${ratio('pss')}`);
