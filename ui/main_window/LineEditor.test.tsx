import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fakeBridge } from '../bridge/fake_host';
import { BridgeContext } from '../bridge/use_bridge';
import { LineEditor } from './LineEditor';
import { useLineEditor } from './use_line_editor';

function renderEditor(text = 'One line') {
  const onSave = vi.fn();
  const onClose = vi.fn();
  const view = render(<LineEditor line={{ index: 0, text }} onSave={onSave} onClose={onClose} />);
  return { onSave, onClose, view, field: () => screen.getByRole('textbox') as HTMLTextAreaElement };
}

describe('LineEditor', () => {
  afterEach(cleanup);

  it('saves the whole text on Enter, unchanged text included', () => {
    const { onSave, onClose, field } = renderEditor();
    expect(field().value).toBe('One line');
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(onSave).toHaveBeenCalledWith('One line');
    expect(onClose).not.toHaveBeenCalled();
  });

  it('leaves Shift+Enter to the text area and closes without saving on Escape', () => {
    const { onSave, onClose, field } = renderEditor();
    const shiftEnter = fireEvent.keyDown(field(), { key: 'Enter', shiftKey: true });
    expect(shiftEnter).toBe(true); // not cancelled: the text area inserts the line break
    fireEvent.keyDown(field(), { key: 'Escape' });
    expect(onSave).not.toHaveBeenCalled();
    expect(onClose).toHaveBeenCalled();
  });

  it('leaves an Enter that picks an input method candidate to the input method', () => {
    const { onSave, field } = renderEditor();
    for (const composing of [{ isComposing: true }, { keyCode: 229 }]) fireEvent.keyDown(field(), { key: 'Enter', ...composing });
    expect(onSave).not.toHaveBeenCalled();
  });

  it('opens on another line with that line\'s text in its first frame', () => {
    const { view, field } = renderEditor('First');
    fireEvent.change(field(), { target: { value: 'First, edited' } });
    view.rerender(<LineEditor line={null} onSave={vi.fn()} onClose={vi.fn()} />);
    view.rerender(<LineEditor line={{ index: 4, text: 'Fifth' }} onSave={vi.fn()} onClose={vi.fn()} />);
    expect(field().value).toBe('Fifth');
  });

  it('shows the guide line with its three keys', () => {
    renderEditor();
    expect(document.querySelector('.editline-guide')?.textContent).toBe(
      'Press Enter to save, Esc to cancel, Shift + Enter for newline.',
    );
  });
});

describe('useLineEditor with a slow bridge', () => {
  const lines = ['Zero', 'One', 'Two', 'Three'].map((text, id) => ({
    id,
    text,
    startTime: '',
    endTime: '',
    startSeconds: id,
    endSeconds: id + 1,
  }));

  it('opens on the clicked line once the click is answered, and saves to it whatever is selected later', async () => {
    const fake = fakeBridge({ srtArray: lines, startIndex: 1 });
    const wrapper = ({ children }: { children: ReactNode }) => (
      <BridgeContext.Provider value={fake.bridge}>{children}</BridgeContext.Provider>
    );
    const { result } = renderHook(() => useLineEditor(), { wrapper });

    let opening: Promise<void> = Promise.resolve();
    act(() => {
      void result.current.selectRow(2, false);
      opening = result.current.openEditor();
    });
    await act(async () => await Promise.resolve());
    expect(result.current.edited).toBeNull(); // still waiting for the click's answer

    await act(async () => {
      fake.patch({ startIndex: 2 });
      fake.answer(0, null);
      await opening;
    });
    expect(result.current.edited).toEqual({ index: 2, text: 'Two' });

    act(() => fake.patch({ startIndex: 3 }));
    act(() => result.current.saveLine('Two, edited'));
    const calls = fake.calls();
    expect(calls[calls.length - 1]).toEqual({ name: 'applyChangeLineContent', args: { text: 'Two, edited', index: 2 } });
    expect(result.current.edited).toBeNull();
  });
});
