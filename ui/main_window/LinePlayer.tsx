import { useCallback, useRef } from 'react';
import { useBridgeEvent } from '../bridge/use_bridge';
import { inputAudioSrc, useAction, useViewState } from './editor_view_state';

/** The hidden player of line audio; the state knows whether it plays. */
export function LinePlayer() {
  const call = useAction();
  const source = useViewState(inputAudioSrc);
  const player = useRef<HTMLAudioElement>(null);
  useBridgeEvent('pauseLinePlayer', useCallback(() => player.current?.pause(), []));
  return (
    <audio
      id="audio-player"
      ref={player}
      controls
      hidden
      onPlay={() => void call('toggleAudioPlayer', { playing: true })}
      onPause={() => void call('toggleAudioPlayer', { playing: false })}
    >
      <source id="audio-player-source" src={source ?? undefined} />
    </audio>
  );
}
