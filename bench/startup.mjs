// Prints, paired in one run against a bare web-view window of the same size: the time from process
// start to the first rendered toolbar, and the memory (PSS) of the whole process tree with the main
// window open. Run: bench/startup.sh
import { launch } from '../tests/e2e/harness.mjs';
import { treePssKiB } from './process_memory.mjs';

const runs = Number(process.env.RUNS ?? 5);
const bare = process.env.BARE_BIN;

async function measure(program, pageSuffix) {
  const started = Date.now();
  const app = await launch({ program });
  try {
    const page = await app.page(pageSuffix);
    await page.waitForFunction(() => document.querySelector('.topbar')?.offsetHeight > 0, { polling: 5, timeout: 30000 });
    const toolbar = Date.now() - started;
    await new Promise((resolve) => setTimeout(resolve, 1500));
    // The page's own share: from its navigation to its first contentful paint, free of the process start.
    const painted = await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN);
    return { toolbar, painted, pss: treePssKiB(app.pid) };
  } finally {
    await app.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ours = { toolbar: [], painted: [], pss: [] };
const floor = { toolbar: [], painted: [], pss: [] };
for (let i = 0; i < runs; i++) {
  for (const [into, program, page] of [[ours, undefined, '/index.html'], [floor, bare, '']]) {
    const { toolbar, painted, pss } = await measure(program, page);
    into.toolbar.push(toolbar);
    into.painted.push(painted);
    into.pss.push(pss);
  }
}
const mib = (kib) => (kib / 1024).toFixed(0);
console.log(`start-up to the first rendered toolbar: median ${median(ours.toolbar)} ms, bare window ${median(floor.toolbar)} ms, ratio ${(median(ours.toolbar) / median(floor.toolbar)).toFixed(2)}`);
console.log(`the page alone, navigation to first contentful paint: median ${median(ours.painted).toFixed(0)} ms, bare window ${median(floor.painted).toFixed(0)} ms`);
console.log(`PSS of the process tree with the main window open: median ${mib(median(ours.pss))} MiB, bare window ${mib(median(floor.pss))} MiB, ratio ${(median(ours.pss) / median(floor.pss)).toFixed(2)}`);
