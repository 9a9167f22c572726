// Prints the time from process start to the main page's load event, and the memory (PSS) of the
// program with its web-engine helpers while the main window is open. Run: bench/startup.sh
import { readFileSync, readdirSync } from 'node:fs';
import { launch } from '../tests/e2e/harness.mjs';

const runs = Number(process.env.RUNS ?? 5);

function childrenOf(pid) {
  const children = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent === pid) children.push(Number(entry));
    } catch {
      // the process ended meanwhile
    }
  }
  return children;
}

function treePssKiB(pid) {
  let total = 0;
  const rollup = (() => {
    try {
      return readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    } catch {
      return '';
    }
  })();
  const pss = /^Pss:\s+(\d+) kB/m.exec(rollup);
  if (pss) total += Number(pss[1]);
  for (const child of childrenOf(pid)) total += treePssKiB(child);
  return total;
}

const startups = [];
const memory = [];
for (let i = 0; i < runs; i++) {
  const started = Date.now();
  const app = await launch();
  const main = await app.page('/index.html');
  await main.waitForFunction(() => performance.timing.loadEventEnd > 0);
  const loaded = await main.evaluate(() => performance.timing.loadEventEnd);
  startups.push(loaded - started);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  memory.push(treePssKiB(app.pid));
  await app.close();
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`start-up to first page load: median ${median(startups)} ms (runs: ${startups.join(', ')} ms)`);
console.log(`memory with the main window open (PSS): median ${(median(memory) / 1024).toFixed(0)} MiB`);
