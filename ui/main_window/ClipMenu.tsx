import { ContextMenuPopover, Menu, MenuDivider, MenuItem } from '@blueprintjs/core';
import { Fragment } from 'react';
import { Pictogram, type PictogramName } from '../kit/pictograms';
import { AppClasses } from '../kit/class_names';

export interface MenuEntry {
  text: string;
  pictogram: PictogramName;
  run: () => void;
  disabled?: boolean;
  danger?: boolean;
}

export interface ClipMenuProps {
  entries: MenuEntry[];
  /** Where the right click was, in the window's coordinates. */
  at: { left: number; top: number };
  onClose: () => void;
}

/** A clip's context menu, opened at the right click; the row loads it on its first right click. */
export function ClipMenu({ entries, at, onClose }: ClipMenuProps) {
  const content = (
    <Menu className={AppClasses.CLIP_MENU}>
      {entries.map((entry, i) => (
        <Fragment key={entry.text}>
          {i > 0 && <MenuDivider />}
          <MenuItem
            text={entry.text}
            icon={<Pictogram name={entry.pictogram} size={16} />}
            intent={entry.danger ? 'danger' : undefined}
            disabled={entry.disabled}
            onClick={entry.run}
          />
        </Fragment>
      ))}
    </Menu>
  );
  // Drawn in the page's body, which carries the theme's class.
  return <ContextMenuPopover isOpen content={content} targetOffset={at} onClose={onClose} />;
}
