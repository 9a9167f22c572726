import type { KeyboardEvent } from 'react';

/**
 * Whether a key belongs to an input method's composition: its Enter picks a candidate and must
 * not save or search. Chromium marks such key-downs with key code 229 as well.
 */
export function isComposing(event: KeyboardEvent): boolean {
  return event.nativeEvent.isComposing || event.keyCode === 229;
}
