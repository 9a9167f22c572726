import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { fakeBridge } from '../bridge/fake_host';
import { BridgeContext } from '../bridge/use_bridge';
import { ClipPanel } from './ClipPanel';
import type { Clip } from './editor_view_state';

const clip = (id: string, fields: Partial<Clip> = {}): Clip => ({
  id,
  text: `text ${id}`,
  startIndex: 2,
  endIndex: 6,
  start: 1,
  end: 2,
  duration: 1000,
  title: null,
  ...fields,
});

function renderPanel(state: Record<string, unknown>) {
  const fake = fakeBridge({ mode: 'READY', clips: [], clipTexts: {}, selectedClip: null, exportingClipId: null, ...state });
  render(
    <BridgeContext.Provider value={fake.bridge}>
      <ClipPanel />
    </BridgeContext.Provider>,
  );
  return fake;
}

const rows = () => [...document.querySelectorAll<HTMLElement>('.clips .item')];
/** The context menu's items, once the menu (loaded on the first right click) is drawn. */
async function menuItems() {
  await screen.findByRole('menu');
  return [...document.querySelectorAll<HTMLElement>('.clip-menu .bp6-menu-item')].map((item) => ({
    text: item.textContent,
    disabled: item.classList.contains('bp6-disabled'),
  }));
}

describe('ClipPanel', () => {
  afterEach(cleanup);

  it('draws nothing before a video is chosen, and the empty text after', () => {
    renderPanel({ mode: 'EMPTY' });
    expect(document.querySelector('.title')).toBeNull();
    cleanup();
    renderPanel({ mode: 'READY' });
    expect(screen.getByText('No clip available.')).toBeTruthy();
  });

  it('shows the title or else the text, with the published range and duration texts', () => {
    renderPanel({
      clips: [clip('a', { title: 'Named' }), clip('b', { title: '' })],
      clipTexts: { a: { range: '[3-7]', duration: '1 sec' }, b: { range: '[3-7]', duration: '--' } },
      selectedClip: clip('b'),
    });
    expect(rows().map((row) => row.querySelector('.desc')?.textContent)).toEqual(['Named[3-7]1 sec', 'text b[3-7]--']);
    expect(rows().map((row) => row.classList.contains('selected'))).toEqual([false, true]);
  });

  it('selects on click without clearing, and clears on a click beside the rows', () => {
    const fake = renderPanel({ clips: [clip('a')] });
    fireEvent.click(rows()[0]);
    fireEvent.click(document.querySelector('.clips')!);
    expect(fake.calls()).toEqual([
      { name: 'onClickClip', args: { clipId: 'a' } },
      { name: 'clearAll', args: {} },
    ]);
  });

  it('renames on Enter released, never on the keypad Enter, and cancels on Escape or blur', () => {
    const fake = renderPanel({ clips: [clip('a', { title: 'Old' })] });
    const open = () => {
      fireEvent.doubleClick(rows()[0]);
      return document.getElementById('input-edit-title') as HTMLInputElement;
    };
    let field = open();
    expect(field.value).toBe('Old');
    fireEvent.change(field, { target: { value: 'New' } });
    fireEvent.keyUp(field, { code: 'NumpadEnter', key: 'Enter' });
    fireEvent.keyUp(field, { code: 'Escape', key: 'Escape' });
    expect(document.getElementById('input-edit-title')).toBeNull();
    field = open();
    fireEvent.blur(field);
    field = open();
    fireEvent.change(field, { target: { value: 'New' } });
    fireEvent.keyUp(field, { code: 'Enter', key: 'Enter' });
    expect(document.getElementById('input-edit-title')).toBeNull();
    expect(fake.calls().filter((c) => c.name === 'saveEditTitleClip')).toEqual([
      { name: 'saveEditTitleClip', args: { title: 'New', index: 0 } },
    ]);
  });

  it('while A exports: a right click on B selects it and offers no Quick Export; on A it offers only to cancel', async () => {
    const fake = renderPanel({ clips: [clip('a'), clip('b')], exportingClipId: 'a' });
    expect(rows()[0].textContent).toContain('Exporting... 0%');
    act(() => void fireEvent.contextMenu(rows()[1], { clientX: 10, clientY: 10 }));
    expect(fake.calls()).toEqual([{ name: 'onClickClip', args: { clipId: 'b' } }]);
    expect(await menuItems()).toEqual([
      { text: 'Edit Selection', disabled: false },
      { text: 'Audio Preview', disabled: false },
      { text: 'Video Preview', disabled: false },
      { text: 'Quick Export', disabled: true },
      { text: 'Delete', disabled: false },
    ]);
    cleanup();
    const again = renderPanel({ clips: [clip('a'), clip('b')], exportingClipId: 'a' });
    act(() => void fireEvent.contextMenu(rows()[0], { clientX: 10, clientY: 10 }));
    expect(await menuItems()).toEqual([{ text: 'Cancel Export', disabled: false }]);
    fireEvent.click(screen.getByText('Cancel Export'));
    expect(again.calls()).toEqual([{ name: 'cancelExportClip', args: {} }]);
  });
});
