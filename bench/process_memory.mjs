// The memory of a process tree, read from /proc.
import { readFileSync, readdirSync } from 'node:fs';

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

/** The proportional set size of a process and all its descendants, in KiB. */
export function treePssKiB(pid) {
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
