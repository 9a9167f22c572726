import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SimulatedProgress } from './simulated_progress';

describe('SimulatedProgress', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('climbs by steps of 1 to 10 every tick and waits at 98 without auto-complete', () => {
    const seen: number[] = [];
    const progress = new SimulatedProgress((p) => seen.push(p), { tickMs: 3000, autoComplete: false, random: () => 0.99 });
    progress.start();
    vi.advanceTimersByTime(3000);
    expect(progress.progress).toBe(1);
    vi.advanceTimersByTime(3000);
    expect(progress.progress).toBe(11);
    vi.advanceTimersByTime(3000 * 50);
    expect(progress.progress).toBe(98);
    expect(Math.max(...seen)).toBe(98);
    progress.finish();
    expect(progress.progress).toBe(100);
  });

  it('starts again from 0 after reaching the cap', () => {
    const progress = new SimulatedProgress(() => {}, { tickMs: 3000, autoComplete: false, random: () => 0.5 });
    progress.start();
    vi.advanceTimersByTime(3000 * 100);
    expect(progress.progress).toBe(98);
    progress.start();
    expect(progress.progress).toBe(0);
    vi.advanceTimersByTime(3000);
    expect(progress.progress).toBe(6); // the step last drawn: 1 + floor(0.5 × 10)
  });

  it('reaches 100 on its own with auto-complete', () => {
    const progress = new SimulatedProgress(() => {}, { random: () => 0 });
    progress.start();
    vi.advanceTimersByTime(500 * 200);
    expect(progress.progress).toBe(100);
  });
});
