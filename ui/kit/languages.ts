import { useEffect, useState } from 'react';
import { useSharedAction } from '../bridge/shared_view';

export interface Language {
  language: string;
  code: string;
}

let known: Promise<Language[]> | null = null;

/** The transcription languages, as the controller lists them; asked once per page. */
export function useLanguages(): Language[] {
  const call = useSharedAction();
  const [languages, setLanguages] = useState<Language[]>([]);
  useEffect(() => {
    known ??= call('transcriptionLanguages').then((list) => {
      if (Array.isArray(list) && list.length) return list as Language[];
      known = null; // asked again by the next view that needs it
      return [];
    });
    let live = true;
    void known.then((list) => live && setLanguages(list));
    return () => {
      live = false;
    };
  }, [call]);
  return languages;
}
