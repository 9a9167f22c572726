import { Classes } from '@blueprintjs/core';
import classNames from 'classnames';
import { useRef, type KeyboardEvent } from 'react';
import { isComposing } from '../kit/composition';

export interface ClipTitleEditorProps {
  /** The text it opens with. */
  initialText: string;
  onSave: (title: string) => void;
  onClose: () => void;
}

/** Renames a clip in its row: Enter saves, Escape or leaving the field cancels. */
export function ClipTitleEditor({ initialText, onSave, onClose }: ClipTitleEditorProps) {
  // The release of an Enter that picked an input method's candidate no longer says so itself.
  const pressComposed = useRef(false);
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    pressComposed.current = isComposing(event);
  };
  // Judged on key release by the key's code, so the keypad's Enter does not save.
  const onKeyUp = (event: KeyboardEvent<HTMLInputElement>) => {
    if (pressComposed.current) return;
    if (event.code === 'Escape') onClose();
    else if (event.code === 'Enter') {
      onSave(event.currentTarget.value);
      onClose();
    }
  };
  return (
    <input
      id="input-edit-title"
      className={classNames(Classes.INPUT, Classes.SMALL, Classes.FILL)}
      defaultValue={initialText}
      autoFocus
      onFocus={(event) => event.currentTarget.select()}
      onKeyDown={onKeyDown}
      onKeyUp={onKeyUp}
      onBlur={onClose}
      onClick={(event) => event.stopPropagation()}
      onDoubleClick={(event) => event.stopPropagation()}
    />
  );
}
