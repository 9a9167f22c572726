import { OverlayToaster, Position, type Intent, type Toaster } from '@blueprintjs/core';
import { Pictogram } from './pictograms';

export type ToastPosition = typeof Position.TOP_RIGHT | typeof Position.TOP;

export interface ToastRequest {
  message: string;
  intent?: Intent;
  /** Milliseconds; the kit's 5000 when not given. */
  timeout?: number;
  /** A button beside the message. */
  action?: { text: string; onClick: () => void };
}

const toasters = new Map<ToastPosition, Promise<Toaster>>();

function toasterAt(position: ToastPosition): Promise<Toaster> {
  let toaster = toasters.get(position);
  if (!toaster) {
    toaster = OverlayToaster.createAsync({ position });
    toasters.set(position, toaster);
  }
  return toaster;
}

/** A success notice with a tick. */
export async function showSuccessToast(position: ToastPosition, request: ToastRequest): Promise<void> {
  const toaster = await toasterAt(position);
  toaster.show({
    message: request.message,
    intent: request.intent ?? 'success',
    icon: <Pictogram name="tick" size={16} className="toast-tick" />,
    timeout: request.timeout,
    action: request.action,
  });
}
