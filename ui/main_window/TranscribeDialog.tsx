import { Button, Checkbox, Dialog, DialogBody, DialogFooter, HTMLSelect, InputGroup, ProgressBar } from '@blueprintjs/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useBridgeEvent } from '../bridge/use_bridge';
import { useLanguages } from '../kit/languages';
import { inputVideoPath, useAction, useViewState } from './editor_view_state';
import { SimulatedProgress } from './simulated_progress';
import classNames from 'classnames';
import { AppClasses } from '../kit/class_names';

type TranscribePhase = 'EXTRACT_AUDIO' | 'TRANSCRIBE';

const CLOSE_DELAY_MS = 1000;

export interface TranscribeDialogProps {
  /** The configured default language, preselected (and again whenever it changes). */
  defaultLang: string;
}

/** Asks for consent and a language, then has the video transcribed while a bar shows progress. */
export function TranscribeDialog({ defaultLang }: TranscribeDialogProps) {
  const call = useAction();
  const isOpen = useViewState((s) => s.isModalTranscribeOpen);
  const video = useViewState(inputVideoPath);
  const languages = useLanguages();
  const [lang, setLang] = useState(defaultLang);
  const [consent, setConsent] = useState(false);
  const [processing, setProcessing] = useState(false);
  const [phase, setPhase] = useState<TranscribePhase | null>(null);
  const [progress, setProgress] = useState(0);
  const bar = useRef<SimulatedProgress | null>(null);
  bar.current ??= new SimulatedProgress(setProgress, { tickMs: 3000, autoComplete: false });

  useEffect(() => setLang(defaultLang), [defaultLang]);
  const closing = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(
    () => () => {
      bar.current?.stop();
      clearTimeout(closing.current);
    },
    [],
  );
  useBridgeEvent('transcribePhase', useCallback(() => setPhase('TRANSCRIBE'), []));

  const close = () => void call('closeModal', { kind: 'GENERATE_SRT' });
  const proceed = async () => {
    setProcessing(true);
    bar.current?.start();
    setPhase('EXTRACT_AUDIO');
    const done = (await call('transcribe', { lang })) === true;
    if (done) {
      bar.current?.finish();
      closing.current = setTimeout(close, CLOSE_DELAY_MS);
    } else {
      bar.current?.stop();
      setProcessing(false);
    }
  };

  return (
    <Dialog
      isOpen={isOpen}
      title="Auto Transcribe"
      className={classNames(AppClasses.MODAL, AppClasses.GENERATE_SRT)}
      transitionDuration={0}
      isCloseButtonShown={!processing}
      canEscapeKeyClose={!processing}
      canOutsideClickClose={!processing}
      onClose={close}
    >
      <DialogBody>
        {processing ? (
          <ProgressBar value={progress / 100} intent={phase === 'TRANSCRIBE' ? 'success' : 'primary'} />
        ) : (
          <div className={AppClasses.FORMROW}>
            <span className={AppClasses.LABEL}>Video</span>
            <InputGroup small readOnly value={video} />
            <span className={AppClasses.LABEL}>Language</span>
            <HTMLSelect
              fill
              className={AppClasses.LANGUAGE}
              value={lang}
              onChange={(event) => setLang(event.currentTarget.value)}
              options={languages.map(({ language, code }) => ({ label: language, value: code }))}
            />
            <span />
            <span className={AppClasses.TIP}>Tip: You can set the default language in Settings</span>
            <span />
            <Checkbox
              className={AppClasses.CONSENT}
              checked={consent}
              onChange={(event) => setConsent(event.currentTarget.checked)}
              label="I am aware that proceeding with this action will incur a charge to my OpenAI account."
            />
          </div>
        )}
      </DialogBody>
      <DialogFooter
        actions={
          processing ? (
            <Button intent="primary" disabled>
              Processing...
            </Button>
          ) : (
            <Button intent="primary" disabled={!consent} onClick={() => void proceed()}>
              Proceed
            </Button>
          )
        }
      >
        <Button disabled={processing} onClick={close}>
          Close
        </Button>
      </DialogFooter>
    </Dialog>
  );
}
