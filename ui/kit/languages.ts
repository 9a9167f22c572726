import { useEffect, useState } from 'react';
import { useAction } from '../bridge/use_bridge';

export interface Language {
  language: string;
  code: string;
}

let known: Promise<Language[]> | null = null;

/** The transcription languages, as the controller lists them; asked once per page. */
export function useLanguages(): Language[] {
  const call = useAction();
  const [languages, setLanguages] = useState<Language[]>([]);
  useEffect(() => {
    known ??= call('transcriptionLanguages').then((list) => (Array.isArray(list) ? (list as Language[]) : []));
    let live = true;
    void known.then((list) => live && setLanguages(list));
    return () => {
      live = false;
    };
  }, [call]);
  return languages;
}
