import type { Intent } from '@blueprintjs/core';

// Toasts are drawn by a module loaded with the first one, so that start-up does not compile the toaster.

export type ToastPosition = 'top-right' | 'top';

export interface ToastRequest {
  message: string;
  intent?: Intent;
  /** Milliseconds; the kit's 5000 when not given. */
  timeout?: number;
  /** A button beside the message. */
  action?: { text: string; onClick: () => void };
}

/** A success notice with a tick. */
export async function showSuccessToast(position: ToastPosition, request: ToastRequest): Promise<void> {
  const { showToast } = await import('./toast_view');
  await showToast(position, request);
}
