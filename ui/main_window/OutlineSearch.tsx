import { Button, InputGroup } from '@blueprintjs/core';
import { MagnifyingGlass, X } from '@phosphor-icons/react';
import type { KeyboardEvent } from 'react';
import { isComposing } from '../kit/composition';
import { keepFocusOnClick } from '../kit/mouse_focus';
import { AppClasses } from '../kit/class_names';

export interface OutlineSearchProps {
  query: string;
  /** Position of the current match (0-based, -1 for none) and how many there are. */
  current: number;
  count: number;
  onQuery: (query: string) => void;
  onStep: (forward: boolean) => void;
  /** Makes a clip of each matching line, or run of adjacent matching lines. */
  onClipEvery: () => void;
  onClose: () => void;
}

/** The search field in the "Outlines" heading. */
export function OutlineSearch({ query, current, count, onQuery, onStep, onClipEvery, onClose }: OutlineSearchProps) {
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (isComposing(event)) return;
    if (event.key === 'Enter') onStep(!event.shiftKey);
    else if (event.key === 'Escape') onClose();
  };
  return (
    <span className={AppClasses.OUTLINE_SEARCH}>
      <InputGroup
        small
        autoFocus
        className={AppClasses.OUTLINE_SEARCH_FIELD}
        leftElement={<MagnifyingGlass size={14} className={AppClasses.OUTLINE_SEARCH_ICON} />}
        placeholder="Search lines"
        value={query}
        onChange={(event) => onQuery(event.currentTarget.value)}
        onKeyDown={onKeyDown}
        rightElement={<span className={AppClasses.OUTLINE_SEARCH_COUNT}>{query ? `${current + 1} / ${count}` : ''}</span>}
      />
      <Button
        variant="minimal"
        size="small"
        className={AppClasses.OUTLINE_SEARCH_CLIP}
        disabled={count === 0}
        title="One clip for each matching line, or run of adjacent matching lines"
        onClick={onClipEvery}
        onMouseDown={keepFocusOnClick}
      >
        Clip every match
      </Button>
      <Button variant="minimal" size="small" aria-label="Close search" icon={<X size={14} weight="bold" />} onClick={onClose} />
    </span>
  );
}
