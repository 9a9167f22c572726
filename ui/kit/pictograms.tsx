import type { Icon, IconWeight } from '@phosphor-icons/react';
import {
  ArrowArcLeft,
  ArrowArcRight,
  Bookmarks,
  BookmarksSimple,
  Check,
  Export,
  FileVideo,
  FilmStrip,
  Highlighter,
  ClockCountdown,
  FilmSlate,
  FloppyDisk,
  FolderOpen,
  GearSix,
  NoteBlank,
  NotePencil,
  Package,
  Prohibit,
  Scroll,
  SpeakerHigh,
  X,
} from '@phosphor-icons/react';

interface PictogramArt {
  icon: Icon;
  weight: IconWeight;
}

// Two-tone drawings (outline plus a 20 % fill) except the cross and the prohibition sign.
const duotone = (icon: Icon): PictogramArt => ({ icon, weight: 'duotone' });
const bold = (icon: Icon): PictogramArt => ({ icon, weight: 'bold' });

/** Every pictogram the views show, by name. */
export const PICTOGRAMS = {
  'note-blank': duotone(NoteBlank),
  'folder-open': duotone(FolderOpen),
  'floppy-disk': duotone(FloppyDisk),
  'arrow-back': duotone(ArrowArcLeft),
  'arrow-forward': duotone(ArrowArcRight),
  'film-slate': duotone(FilmSlate),
  speaker: duotone(SpeakerHigh),
  'note-pencil': duotone(NotePencil),
  cross: bold(X),
  package: duotone(Package),
  scroll: duotone(Scroll),
  bookmark: duotone(Bookmarks),
  bookmarks: duotone(BookmarksSimple),
  gear: duotone(GearSix),
  prohibit: bold(Prohibit),
  clock: duotone(ClockCountdown),
  tick: bold(Check),
  'clip-file': duotone(FileVideo),
  highlighter: duotone(Highlighter),
  'share-out': duotone(Export),
  'film-strip': duotone(FilmStrip),
} satisfies Record<string, PictogramArt>;

export type PictogramName = keyof typeof PICTOGRAMS;

export interface PictogramProps {
  /** Which drawing. */
  name: PictogramName;
  /** Width and height in px. */
  size: number;
  /** Extra classes; the colour comes from CSS (`currentColor`). */
  className?: string;
}

export function Pictogram({ name, size, className }: PictogramProps) {
  const { icon: Drawing, weight } = PICTOGRAMS[name];
  return <Drawing className={className ? `pictogram ${className}` : 'pictogram'} size={size} weight={weight} />;
}
