import type { ReactNode } from 'react';
import { AppClasses } from './class_names';

export interface PaneHeadingProps {
  /** The heading's text and any controls that sit in it. */
  children: ReactNode;
}

/** A pane's section heading ("Clips", "Outlines", "Load content"). */
export function PaneHeading({ children }: PaneHeadingProps) {
  return <h1 className={AppClasses.TITLE}>{children}</h1>;
}
