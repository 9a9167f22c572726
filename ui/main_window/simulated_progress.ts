export interface SimulatedProgressOptions {
  /** @default 500 */
  tickMs?: number;
  /** Without it the bar waits at 98 until finished. @default true */
  autoComplete?: boolean;
  /** A number in [0, 1). @default Math.random */
  random?: () => number;
}

/** A progress bar for work that reports none: it climbs by random steps up to a cap until finished. */
export class SimulatedProgress {
  private value = 0;
  private step = 1;
  private timer: ReturnType<typeof setInterval> | null = null;
  private readonly tickMs: number;
  private readonly cap: number;
  private readonly random: () => number;

  constructor(
    private readonly onChange: (progress: number) => void,
    options: SimulatedProgressOptions = {},
  ) {
    this.tickMs = options.tickMs ?? 500;
    this.cap = options.autoComplete === false ? 98 : 100;
    this.random = options.random ?? Math.random;
  }

  get progress(): number {
    return this.value;
  }

  /** From 0 again, ticking. */
  start(): void {
    this.set(0);
    this.stop();
    this.timer = setInterval(() => this.tick(), this.tickMs);
  }

  finish(): void {
    this.stop();
    this.set(100);
  }

  stop(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }

  private tick(): void {
    if (this.value + this.step <= this.cap) {
      this.set(this.value + this.step);
      this.step = 1 + Math.floor(this.random() * 10);
    } else {
      this.set(this.cap);
      this.stop();
    }
  }

  private set(progress: number): void {
    this.value = progress;
    this.onChange(progress);
  }
}
