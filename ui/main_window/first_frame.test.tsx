import { describe, expect, it } from 'vitest';
import { AppClasses } from '../kit/class_names';
import { firstFrameHtml } from './first_frame';
import { TOOLBAR_BUTTONS } from './toolbar_buttons';

function drawnFirstFrame(): HTMLElement {
  const page = document.createElement('div');
  page.innerHTML = firstFrameHtml();
  return page;
}

describe('firstFrameHtml', () => {
  it('draws the whole toolbar with nothing to click before the controller answers', () => {
    const buttons = [...drawnFirstFrame().querySelectorAll<HTMLButtonElement>('.topbar button')];
    expect(buttons.map((button) => button.title)).toEqual(TOOLBAR_BUTTONS.map((spec) => spec.title));
    expect(buttons.every((button) => button.disabled)).toBe(true);
  });

  it('marks the window as not connected, so that nothing takes it for the live view', () => {
    const window = drawnFirstFrame().querySelector('[data-window="main"]');
    expect(window?.getAttribute('data-connected')).toBe('no');
  });

  it('draws the empty window: the side, the footer, and no video or lines', () => {
    const page = drawnFirstFrame();
    expect(page.querySelector(`.${AppClasses.SIDE}`)).not.toBeNull();
    expect(page.querySelector(`.${AppClasses.FOOTER}`)).not.toBeNull();
    expect(page.querySelector(`video, .${AppClasses.OUTLINE}`)).toBeNull();
  });
});
