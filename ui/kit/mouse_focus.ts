import type { MouseEvent } from 'react';

/**
 * For a button's `onMouseDown`: a click leaves the focus where it was, so a later Space or Enter
 * goes to the key map and does not press the clicked button again.
 */
export function keepFocusOnClick(event: MouseEvent): void {
  event.preventDefault();
}
