import { Dialog, DialogBody, ProgressBar } from '@blueprintjs/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useBridgeEvent } from '../bridge/use_bridge';
import { selectedClipId, useAction, useViewState, type PreviewType } from './editor_view_state';
import classNames from 'classnames';
import { AppClasses, previewKindClass } from '../kit/class_names';

const PREPARE_ACTION: Record<PreviewType, 'prepareClipPreview' | 'prepareClipVideoPreview'> = {
  AUDIO: 'prepareClipPreview',
  VIDEO: 'prepareClipVideoPreview',
};

/** Prepares the selected clip's audio (or low-resolution video) once, then plays it. */
export function ClipPreviewDialog() {
  const call = useAction();
  const isOpen = useViewState((s) => s.isModalPreviewOpen);
  const clipId = useViewState(selectedClipId);
  const type = useViewState((s) => s.modalPreviewType ?? 'AUDIO');
  const [preparing, setPreparing] = useState(false);
  const [address, setAddress] = useState<string | null>(null);
  const [generation, setGeneration] = useState(1);
  const player = useRef<HTMLMediaElement | null>(null);

  useBridgeEvent('previewPreparing', useCallback(() => setPreparing(true), []));
  useEffect(() => {
    if (!isOpen || !clipId) return;
    let current = true;
    void call(PREPARE_ACTION[type]).then((prepared) => {
      if (!current) return;
      setPreparing(false);
      if (typeof prepared === 'string') setAddress(prepared);
      else setGeneration((g) => g + 1);
    });
    return () => {
      current = false;
    };
  }, [isOpen, clipId, type, call]);

  // A new address or a fresh player loads and plays once the preparation is over.
  useEffect(() => {
    if (preparing || !player.current) return;
    player.current.load();
    player.current.play().catch(() => {});
  }, [preparing, address, generation]);

  const Player = type === 'VIDEO' ? 'video' : 'audio';
  return (
    <Dialog
      isOpen={isOpen}
      title={preparing ? 'Preparing...' : 'Preview'}
      className={classNames(AppClasses.MODAL, AppClasses.PREVIEW, previewKindClass(type))}
      backdropClassName="backdrop-light"
      transitionDuration={0}
      canEscapeKeyClose={!preparing}
      canOutsideClickClose={!preparing}
      onClose={() => void call('closeModal', { kind: 'PREVIEW' })}
      onClosed={() => {
        setPreparing(false);
        setAddress(null);
        setGeneration(1);
      }}
    >
      <DialogBody>
        {preparing && (
          <>
            <ProgressBar intent="warning" />
            <p className={AppClasses.PREPARING_NOTE}>Preparing the file, this may take a few minutes. Please wait.</p>
          </>
        )}
        <Player
          key={generation}
          id={type === 'VIDEO' ? 'video-player-preview-clip' : 'audio-player-preview-clip'}
          ref={(element: HTMLMediaElement | null) => {
            player.current = element;
          }}
          className={AppClasses.PREVIEW_PLAYER}
          controls
          hidden={preparing}
        >
          {address && <source src={address} />}
        </Player>
      </DialogBody>
    </Dialog>
  );
}
