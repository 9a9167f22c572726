import { Button, ProgressBar } from '@blueprintjs/core';
import { Pause, Play } from '@phosphor-icons/react';
import { useCallback, useEffect, useMemo, useRef, useState, type PointerEvent } from 'react';
import { useBridgeEvent } from '../bridge/use_bridge';
import { keepFocusOnClick } from '../kit/mouse_focus';
import { inputVideoPath, useAction, useSelection, useViewState, type SubtitleLine } from './editor_view_state';
import { playbackRange } from './playback_range';
import { lineAt, onPlaybackToggle, setPlayingLine } from './video_playhead';
import classNames from 'classnames';
import { AppClasses } from '../kit/class_names';

const NO_LINES: SubtitleLine[] = [];
const MIN_HEIGHT = 120;

/**
 * Where the player goes to show the frame on screen at `seconds`. The engine rounds the time it is
 * given down, so a time on a frame's first instant showed the frame before; half a millisecond more
 * lands inside the frame and is far below any frame's length.
 */
function playerTime(seconds: number): number {
  return seconds + 0.0005;
}

/** What the pane shows while it has no picture to play. */
type Making = { percent: number } | { error: string } | null;

type CopyAnswer = { url?: string; error?: string } | null;
// The copies being made, by video: a pane shown again meanwhile waits for the same one.
const copiesMaking = new Map<string, Promise<CopyAnswer>>();

/**
 * The video's address: the source itself, or, when the engine cannot decode it, a playable copy that
 * the host makes (its percent shown meanwhile) or has cached already.
 */
function useVideoSource() {
  const call = useAction();
  const video = useViewState(inputVideoPath);
  const [source, setSource] = useState<string | null>(null);
  const [making, setMaking] = useState<Making>(null);
  const cachedCopy = useRef<string | null>(null);
  const onCopy = useRef(false);
  const videoNow = useRef(video);
  videoNow.current = video;

  useEffect(() => {
    let current = true;
    setSource(null);
    setMaking(null);
    onCopy.current = false;
    void call('videoPaneSource').then((answer) => {
      if (!current || !answer) return;
      const { url, proxyUrl } = answer as { url: string; proxyUrl: string | null };
      cachedCopy.current = proxyUrl;
      setSource(url);
    });
    return () => {
      current = false;
    };
  }, [call, video]);

  useBridgeEvent(
    'videoProxyProgress',
    useCallback((p) => setMaking({ percent: (p as { percent: number }).percent }), []),
  );

  /** The source cannot be shown here: play the copy, made first when there is none. */
  const switchToCopy = useCallback(
    async (seconds: number) => {
      if (onCopy.current) return setMaking({ error: 'This video cannot be shown.' });
      onCopy.current = true;
      if (cachedCopy.current) return setSource(cachedCopy.current);
      setSource(null);
      setMaking({ percent: 0 });
      const forVideo = video;
      let making = copiesMaking.get(forVideo);
      if (!making) {
        making = call('prepareVideoProxy', { seconds }) as Promise<CopyAnswer>;
        copiesMaking.set(forVideo, making);
      }
      const answer = await making;
      copiesMaking.delete(forVideo);
      // Another video may have been opened meanwhile.
      if (videoNow.current !== forVideo) return;
      if (answer?.url) {
        setMaking(null);
        setSource(answer.url);
      } else setMaking({ error: answer?.error ?? 'The playable copy of the video could not be made.' });
    },
    [call, video],
  );
  return { source, making, switchToCopy };
}

/** Drags the bar under the pane to give the picture more or less height. */
function useResizableHeight(initial: number) {
  const [height, setHeight] = useState(initial);
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    const from = event.clientY;
    const start = height;
    const bar = event.currentTarget;
    bar.setPointerCapture(event.pointerId);
    const move = (moved: globalThis.PointerEvent) =>
      setHeight(Math.max(MIN_HEIGHT, Math.min(window.innerHeight * 0.7, start + moved.clientY - from)));
    const end = () => {
      bar.removeEventListener('pointermove', move);
      bar.removeEventListener('pointerup', end);
    };
    bar.addEventListener('pointermove', move);
    bar.addEventListener('pointerup', end);
  };
  return { height, onPointerDown };
}

/**
 * The video pane: it shows the frame where the selection starts, plays the selection and stops at
 * its end, and tells the line list which line is being spoken.
 */
export function VideoPane() {
  const lines = useViewState((s) => s.srtArray ?? NO_LINES);
  const selection = useSelection();
  const { source, making, switchToCopy } = useVideoSource();
  const player = useRef<HTMLVideoElement>(null);
  const stopAt = useRef<number | null>(null);
  const [playing, setPlaying] = useState(false);
  const { height, onPointerDown } = useResizableHeight(240);
  const starts = useMemo(() => lines.map((line) => line.startSeconds), [lines]);

  // A new selection shows its first frame, paused; Play plays it.
  const selectedRange = playbackRange(selection, lines);
  const shownStart = selectedRange?.start ?? null;
  const pendingSeek = useRef<number | null>(null);
  useEffect(() => {
    const video = player.current;
    if (shownStart === null || !video) return;
    video.pause();
    if (video.readyState >= HTMLMediaElement.HAVE_METADATA) video.currentTime = playerTime(shownStart);
    else pendingSeek.current = shownStart;
  }, [shownStart]);

  const rangeNow = useRef(selectedRange);
  rangeNow.current = selectedRange;
  const togglePlay = useCallback(() => {
    const video = player.current;
    if (!video || !video.src) return;
    if (!video.paused) return video.pause();
    const range = rangeNow.current;
    stopAt.current = range?.end ?? null;
    if (range) video.currentTime = playerTime(range.start);
    video.play().catch(() => {});
  }, []);
  useEffect(() => onPlaybackToggle(togglePlay), [togglePlay]);

  // While it plays: stop at the end of what was asked, and follow the spoken line.
  useEffect(() => {
    const video = player.current;
    if (!playing || !video) return;
    let frame = 0;
    const follow = () => {
      const end = stopAt.current;
      if (end !== null && video.currentTime >= end) {
        video.pause();
        return;
      }
      setPlayingLine(lineAt(starts, video.currentTime));
      frame = requestAnimationFrame(follow);
    };
    follow();
    return () => {
      cancelAnimationFrame(frame);
      setPlayingLine(null);
    };
  }, [playing, starts]);

  // The length the copy's percent counts against when the video cannot tell its own.
  const lastEnd = lines.length ? lines[lines.length - 1].endSeconds : 0;
  const onLoadedMetadata = () => {
    const video = player.current!;
    // An engine that cannot decode the picture still plays the sound: the picture has no size.
    if (video.videoWidth === 0) return void switchToCopy(Number.isFinite(video.duration) ? video.duration : lastEnd);
    const seek = pendingSeek.current ?? shownStart;
    pendingSeek.current = null;
    if (seek !== null) video.currentTime = playerTime(seek);
  };

  return (
    <div className={AppClasses.VIDEO_PANE} style={{ height }}>
      <div className={AppClasses.VIDEO_FRAME}>
        <video
          ref={player}
          className={AppClasses.VIDEO_PLAYER}
          src={source ?? undefined}
          preload="auto"
          onLoadedMetadata={onLoadedMetadata}
          onError={() => source && void switchToCopy(lastEnd)}
          onPlay={() => setPlaying(true)}
          onPause={() => setPlaying(false)}
          onEnded={() => setPlaying(false)}
        />
        {making && 'percent' in making && (
          <div className={AppClasses.VIDEO_MAKING}>
            <span>Making a playable copy of the video… {making.percent} %</span>
            <ProgressBar value={making.percent / 100} animate={false} stripes={false} intent="primary" />
          </div>
        )}
        {making && 'error' in making && <div className={classNames(AppClasses.VIDEO_MAKING, AppClasses.VIDEO_ERROR)}>{making.error}</div>}
      </div>
      <div className={AppClasses.VIDEO_CONTROLS}>
        <Button
          variant="minimal"
          size="small"
          className={AppClasses.VIDEO_PLAY}
          title="Play the selection (P)"
          disabled={!source}
          onMouseDown={keepFocusOnClick}
          icon={playing ? <Pause size={16} weight="fill" /> : <Play size={16} weight="fill" />}
          text={playing ? 'Pause' : 'Play'}
          onClick={togglePlay}
        />
        <div className={AppClasses.VIDEO_RESIZE} title="Drag to resize the video" onPointerDown={onPointerDown} />
      </div>
    </div>
  );
}
