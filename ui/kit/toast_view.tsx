import { OverlayToaster, type Toaster } from '@blueprintjs/core';
import { Pictogram } from './pictograms';
import type { ToastPosition, ToastRequest } from './toasts';
import { AppClasses } from './class_names';

const toasters = new Map<ToastPosition, Promise<Toaster>>();

function toasterAt(position: ToastPosition): Promise<Toaster> {
  let toaster = toasters.get(position);
  if (!toaster) {
    toaster = OverlayToaster.createAsync({ position });
    toasters.set(position, toaster);
  }
  return toaster;
}

/** Shows a success notice with a tick. */
export async function showToast(position: ToastPosition, request: ToastRequest): Promise<void> {
  const toaster = await toasterAt(position);
  toaster.show({
    message: request.message,
    intent: request.intent ?? 'success',
    icon: <Pictogram name="tick" size={16} className={AppClasses.TOAST_TICK} />,
    timeout: request.timeout,
    action: request.action,
  });
}
