import { describe, expect, it } from 'vitest';
import { latestOnly } from './latest_only';

describe('latestOnly', () => {
  it('keeps one call in flight and then sends only the latest value given meanwhile', async () => {
    const sent: number[] = [];
    const replies: (() => void)[] = [];
    const report = latestOnly((value: number) => {
      sent.push(value);
      return new Promise<void>((resolve) => replies.push(resolve));
    });
    const settle = () => new Promise((resolve) => setTimeout(resolve));

    report(1);
    report(2);
    report(3);
    expect(sent).toEqual([1]);
    replies[0]();
    await settle();
    expect(sent).toEqual([1, 3]);
    replies[1]();
    await settle();
    report(4);
    expect(sent).toEqual([1, 3, 4]);
  });

  it('goes on after a failed call', async () => {
    const sent: number[] = [];
    let fail: (reason: Error) => void = () => {};
    const report = latestOnly((value: number) => {
      sent.push(value);
      return value === 1 ? new Promise<void>((_, reject) => (fail = reject)) : Promise.resolve();
    });
    report(1);
    report(2);
    fail(new Error('refused'));
    await new Promise((resolve) => setTimeout(resolve));
    expect(sent).toEqual([1, 2]);
  });
});
