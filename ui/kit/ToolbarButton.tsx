import { Button } from '@blueprintjs/core';
import classNames from 'classnames';
import type { ReactNode } from 'react';
import { keepFocusOnClick } from './mouse_focus';
import { Pictogram, type PictogramName } from './pictograms';
import { AppClasses } from './class_names';

export interface ToolbarButtonProps {
  /** The button's own class beside `topbutton`; it also picks the pictogram's colour. */
  className: string;
  /** The tooltip. */
  title: string;
  /** The text under the pictogram. */
  label: ReactNode;
  pictogram: PictogramName;
  disabled: boolean;
  /** Shows a busy spinner instead of the content. @default false */
  loading?: boolean;
  onClick: () => void;
}

/** A borderless toolbar button: a 25 px pictogram above a small label. */
export function ToolbarButton({ className, title, label, pictogram, disabled, loading, onClick }: ToolbarButtonProps) {
  return (
    <Button
      variant="minimal"
      className={classNames(AppClasses.TOPBUTTON, className)}
      title={title}
      disabled={disabled}
      loading={loading}
      onClick={onClick}
      onMouseDown={keepFocusOnClick}
    >
      <Pictogram name={pictogram} size={25} />
      <span className={AppClasses.LABEL}>{label}</span>
    </Button>
  );
}
