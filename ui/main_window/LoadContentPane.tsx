import { Button } from '@blueprintjs/core';
import { Suspense, useEffect } from 'react';
import { PaneHeading } from '../kit/PaneHeading';
import { appConfig, useAction, useViewState } from './editor_view_state';
import { AppClasses } from '../kit/class_names';
import { lazyView } from '../kit/lazy_view';

const TranscribeDialog = lazyView(() => import('./TranscribeDialog'), 'TranscribeDialog');

/** Offers the two ways to subtitles for a chosen video: an SRT file or a transcription. */
export function LoadContentPane() {
  const call = useAction();
  const config = useViewState(appConfig);
  const transcribeOpen = useViewState((s) => s.isModalTranscribeOpen);
  useEffect(() => void call('getAppConfig'), [call]);
  return (
    <div className={AppClasses.LOAD_CONTENT}>
      <PaneHeading>Load content</PaneHeading>
      <div className={AppClasses.LOADSRT}>
        <Button intent="primary" onClick={() => void call('loadSrtFromComputer')}>
          Load .srt from computer
        </Button>
        <div>or</div>
        <Button intent="success" onClick={() => void call('requestAutoTranscribe')}>
          Auto Transcribe
        </Button>
        <div className={AppClasses.AI_NOTE}>
          Note: An OpenAI key is required.
          <br />
          <br />
          The generated SRT file will be stored in :
          <br />
          {config?.outputDir ?? '---'}
        </div>
      </div>
      {transcribeOpen && (
        <Suspense fallback={null}>
          <TranscribeDialog defaultLang={config?.lang ?? 'en'} />
        </Suspense>
      )}
    </div>
  );
}
