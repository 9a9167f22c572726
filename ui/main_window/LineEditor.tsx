import { Dialog, Tag } from '@blueprintjs/core';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';

export interface LineEditorProps {
  /** The text it opens with; null while closed. */
  initialText: string | null;
  /** Saves the whole text. */
  onSave: (text: string) => void;
  onClose: () => void;
}

/** A small centred dialog that edits one line's text. */
export function LineEditor({ initialText, onSave, onClose }: LineEditorProps) {
  const [text, setText] = useState('');
  const field = useRef<HTMLTextAreaElement>(null);
  useEffect(() => setText(initialText ?? ''), [initialText]);

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && !event.shiftKey) {
      event.preventDefault();
      onSave(event.currentTarget.value);
    } else if (event.key === 'Escape') {
      onClose();
    }
  };
  return (
    <Dialog
      isOpen={initialText !== null}
      className="modal editline"
      backdropClassName="backdrop-light"
      transitionDuration={0}
      canEscapeKeyClose
      canOutsideClickClose
      onClose={onClose}
      onOpened={() => field.current?.focus()}
      autoFocus
      enforceFocus
    >
      <div className="editline-body">
        <textarea
          ref={field}
          className="bp6-input bp6-fill editline-text"
          rows={3}
          autoFocus
          value={text}
          onChange={(event) => setText(event.currentTarget.value)}
          onKeyDown={onKeyDown}
        />
        <div className="editline-guide">
          Press <Tag minimal>Enter</Tag> to save, <Tag minimal>Esc</Tag> to cancel, <Tag minimal>Shift + Enter</Tag> for
          newline.
        </div>
      </div>
    </Dialog>
  );
}
