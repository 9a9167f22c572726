import { useEffect, useState } from 'react';
import type { Json } from '../bridge/client';

// Made pictures by video, clip and start; null where the picture could not be made.
const made = new Map<string, string | null>();
// One picture is made at a time, so a long list does not start a tool per row at once.
let turn: Promise<unknown> = Promise.resolve();

/** What a row needs to show its clip's first frame. */
export interface ThumbnailClip {
  id: string;
  start: number;
}

/**
 * The address of a clip's first frame, asked of the host once per video, clip and start (so a
 * clip whose times change gets a new one); null until it is made or when it cannot be.
 */
export function useClipThumbnail(
  video: string,
  clip: ThumbnailClip,
  request: (clipId: string) => Promise<Json>,
): string | null {
  const key = `${video}\n${clip.id}\n${clip.start}`;
  const [answered, setAnswered] = useState<{ key: string; url: string | null } | null>(null);
  const { id } = clip;
  useEffect(() => {
    if (made.has(key) || !video) return;
    let wanted = true;
    turn = turn.then(async () => {
      // A row that went away before its turn asks for nothing.
      if (!wanted) return;
      const answer = (await request(id)) as { url?: string } | null;
      const url = answer?.url ?? null;
      made.set(key, url);
      if (wanted) setAnswered({ key, url });
    });
    return () => {
      wanted = false;
    };
  }, [key, id, video, request]);
  if (made.has(key)) return made.get(key) ?? null;
  return answered?.key === key ? answered.url : null;
}
