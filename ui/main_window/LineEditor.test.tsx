import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LineEditor } from './LineEditor';

function renderEditor(text = 'One line') {
  const onSave = vi.fn();
  const onClose = vi.fn();
  render(<LineEditor initialText={text} onSave={onSave} onClose={onClose} />);
  return { onSave, onClose, field: screen.getByRole('textbox') as HTMLTextAreaElement };
}

describe('LineEditor', () => {
  afterEach(cleanup);

  it('saves the whole text on Enter, unchanged text included', () => {
    const { onSave, onClose, field } = renderEditor();
    expect(field.value).toBe('One line');
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(onSave).toHaveBeenCalledWith('One line');
    expect(onClose).not.toHaveBeenCalled();
  });

  it('leaves Shift+Enter to the text area and closes without saving on Escape', () => {
    const { onSave, onClose, field } = renderEditor();
    const shiftEnter = fireEvent.keyDown(field, { key: 'Enter', shiftKey: true });
    expect(shiftEnter).toBe(true); // not cancelled: the text area inserts the line break
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(onSave).not.toHaveBeenCalled();
    expect(onClose).toHaveBeenCalled();
  });

  it('shows the guide line with its three keys', () => {
    renderEditor();
    expect(document.querySelector('.editline-guide')?.textContent).toBe(
      'Press Enter to save, Esc to cancel, Shift + Enter for newline.',
    );
  });
});
