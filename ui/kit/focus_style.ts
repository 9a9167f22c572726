export const FOCUS_DISABLED_CLASS = 'kit-focus-disabled';

/** Hides focus outlines from the first mouse press on; Tab brings them back until the next press. */
export function enableKeyboardOnlyFocus(doc: Document): void {
  const hide = () => doc.body.classList.add(FOCUS_DISABLED_CLASS);
  const show = (event: KeyboardEvent) => {
    if (event.key === 'Tab') doc.body.classList.remove(FOCUS_DISABLED_CLASS);
  };
  doc.addEventListener('mousedown', hide, true);
  doc.addEventListener('keydown', show, true);
}
