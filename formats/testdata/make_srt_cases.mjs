// Writes srt_cases.json: seeded random SRT texts (well-formed, damaged and odd) with the lines the
// SRT reader gave for each when the file was made. The differential test holds every later reader to
// them. Usage: node make_srt_cases.mjs PATH/TO/vantelo-cli
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';

let state = 20261215;
const random = () => {
  state = (state * 1103515245 + 12345) % 2147483648;
  return state / 2147483648;
};
const pick = (list) => list[Math.floor(random() * list.length)];
const digits = (n) => Array.from({ length: n }, () => Math.floor(random() * 10)).join('');

function time() {
  const separator = pick([',', ',', ',', '.']);
  return `${digits(pick([1, 2, 2, 2]))}:${digits(2)}:${digits(2)}${separator}${digits(pick([1, 2, 3, 3, 3]))}`;
}

const texts = ['Hello there', 'Ça va? Très bien.', '  padded  ', '\u00a0no-break\u3000spaces\u00a0', 'two\nrows', 'emoji 🎬',
  '-->', '12', '', 'line with 00:00:01,000 --> 00:00:02,000 inside', '\ufeffbom', 'tab\there', 'x'];

function entry(i) {
  const index = pick([String(i), String(i), ` ${i}`, digits(3), '']);
  const arrow = pick([' --> ', ' --> ', ' --> ', '-->', ' -> ']);
  const body = Array.from({ length: pick([1, 1, 2, 3]) }, () => pick(texts)).join('\n');
  return `${index}\n${time()}${arrow}${time()}${pick(['', '', ' X1:10'])}\n${body}\n`;
}

function srtText() {
  const entries = Array.from({ length: pick([0, 1, 2, 3, 5, 8]) }, (_, i) => entry(i + 1));
  let text = entries.join(pick(['\n', '\n', '\n\n', '']));
  if (random() < 0.3) text = text.replace(/\n/g, '\r\n');
  if (random() < 0.1) text = '\ufeff' + text;
  if (random() < 0.1) text = text.slice(0, Math.floor(random() * text.length));
  return text;
}

const cli = process.argv[2];
const cases = Array.from({ length: 400 }, () => {
  const input = srtText();
  const lines = JSON.parse(execFileSync(cli, ['srt', 'parse', '-'], { input }));
  return { input, lines };
});
writeFileSync(new URL('./srt_cases.json', import.meta.url), JSON.stringify(cases, null, 0) + '\n');
console.log(`${cases.length} cases, ${cases.reduce((n, c) => n + c.lines.length, 0)} lines`);
