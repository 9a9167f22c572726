/**
 * Wraps a call so that at most one is in flight: values given meanwhile wait, and only the latest
 * of them is sent when the reply comes. For reports where only the newest value matters.
 */
export function latestOnly<T>(send: (value: T) => Promise<unknown>): (value: T) => void {
  let inFlight = false;
  let waiting: { value: T } | null = null;
  const start = (value: T) => {
    inFlight = true;
    void send(value)
      .catch(() => {})
      .finally(() => {
        inFlight = false;
        const next = waiting;
        waiting = null;
        if (next) start(next.value);
      });
  };
  return (value) => {
    if (inFlight) waiting = { value };
    else start(value);
  };
}
