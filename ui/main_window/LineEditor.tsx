import { Classes, Dialog, Tag } from '@blueprintjs/core';
import classNames from 'classnames';
import { useRef, useState, type KeyboardEvent, type Ref } from 'react';
import { isComposing } from '../kit/composition';
import type { EditedLine } from './use_line_editor';
import { AppClasses } from '../kit/class_names';

export interface LineEditorProps {
  /** The line it edits; null while closed. */
  line: EditedLine | null;
  /** Saves the whole text. */
  onSave: (text: string) => void;
  onClose: () => void;
}

/** A small centred dialog that edits one line's text. */
export function LineEditor({ line, onSave, onClose }: LineEditorProps) {
  const field = useRef<HTMLTextAreaElement>(null);
  return (
    <Dialog
      isOpen={line !== null}
      className={classNames(AppClasses.MODAL, AppClasses.EDITLINE)}
      backdropClassName="backdrop-light"
      transitionDuration={0}
      canEscapeKeyClose
      canOutsideClickClose
      onClose={onClose}
      onOpened={() => field.current?.focus()}
      autoFocus
      enforceFocus
    >
      {line && <LineField key={line.index} ref={field} initialText={line.text} onSave={onSave} onClose={onClose} />}
    </Dialog>
  );
}

interface LineFieldProps {
  ref: Ref<HTMLTextAreaElement>;
  initialText: string;
  onSave: (text: string) => void;
  onClose: () => void;
}

/** Mounted for each opening, so its first frame already shows the line's own text. */
function LineField({ ref, initialText, onSave, onClose }: LineFieldProps) {
  const [text, setText] = useState(initialText);
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (isComposing(event)) return;
    if (event.key === 'Enter' && !event.shiftKey) {
      event.preventDefault();
      onSave(event.currentTarget.value);
    } else if (event.key === 'Escape') {
      onClose();
    }
  };
  return (
    <div className={AppClasses.EDITLINE_BODY}>
      <textarea
        ref={ref}
        className={classNames(Classes.INPUT, Classes.FILL, AppClasses.EDITLINE_TEXT)}
        rows={3}
        autoFocus
        value={text}
        onChange={(event) => setText(event.currentTarget.value)}
        onKeyDown={onKeyDown}
      />
      <div className={AppClasses.EDITLINE_GUIDE}>
        Press <Tag minimal>Enter</Tag> to save, <Tag minimal>Esc</Tag> to cancel, <Tag minimal>Shift + Enter</Tag> for
        newline.
      </div>
    </div>
  );
}
