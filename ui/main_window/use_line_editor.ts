import { useCallback, useRef, useState } from 'react';
import { useAction, useStateReader } from './editor_view_state';

/** The line being edited, fixed when the editor opens, and the text it opened with. */
export interface EditedLine {
  index: number;
  text: string;
}

/**
 * Row clicks and the line editor. The editor opens on the line that the last click selected, once
 * that click has been answered however long it takes, and saves to that line whatever happens meanwhile.
 */
export function useLineEditor() {
  const readState = useStateReader();
  const call = useAction();
  const [edited, setEdited] = useState<EditedLine | null>(null);
  const lastClick = useRef<Promise<unknown>>(Promise.resolve());

  const selectRow = useCallback(
    (index: number, shift: boolean) => {
      const click = call('onClickRowOutline', { index, shift });
      lastClick.current = click;
      return click;
    },
    [call],
  );

  const openEditor = useCallback(async () => {
    await lastClick.current;
    const { startIndex, srtArray } = readState();
    const line = startIndex === null ? undefined : srtArray[startIndex];
    if (startIndex !== null && line) setEdited({ index: startIndex, text: line.text });
  }, [readState]);

  const closeEditor = useCallback(() => setEdited(null), []);
  const saveLine = useCallback(
    (text: string) => {
      if (edited) void call('applyChangeLineContent', { text, index: edited.index });
      setEdited(null);
    },
    [call, edited],
  );
  return { edited, selectRow, openEditor, closeEditor, saveLine };
}
