// The monkey at CI size: one minute of random use of the main window, from a fresh seed each run.
import { it } from 'node:test';
import { runMonkey } from './monkey.mjs';

const seed = Number(process.env.MONKEY_SEED ?? Math.floor(Math.random() * 2 ** 31));
const seconds = Number(process.env.MONKEY_SECONDS ?? 60);

it(`survives ${seconds} s of random use with every invariant kept (seed ${seed})`, async () => {
  const { steps, modes, mostClips } = await runMonkey({ seconds, seed });
  console.log(`monkey: ${steps} steps in ${seconds} s, seed ${seed}; modes ${modes.join(', ')}; up to ${mostClips} clips`);
});
