import { expect, it } from 'vitest';
import { enableKeyboardOnlyFocus, FOCUS_DISABLED_CLASS } from './focus_style';

it('hides focus outlines after a mouse press and shows them again after Tab', () => {
  enableKeyboardOnlyFocus(document);
  const hidden = () => document.body.classList.contains(FOCUS_DISABLED_CLASS);
  expect(hidden()).toBe(false);
  document.dispatchEvent(new MouseEvent('mousedown'));
  expect(hidden()).toBe(true);
  document.dispatchEvent(new KeyboardEvent('keydown', { key: 'a' }));
  expect(hidden()).toBe(true);
  document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab' }));
  expect(hidden()).toBe(false);
});
