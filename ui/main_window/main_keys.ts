import type { CallAction } from '../bridge/use_bridge';
import type { KeyBinding, Modifier, OsFamily } from '../kit/key_map';
import type { EditorActions } from './editor_view_state';
import { togglePanePlayback } from './video_playhead';

/** A command key: Meta on macOS, Ctrl elsewhere. */
export function commandKey(key: string, extra: Modifier[], run: () => void): KeyBinding[] {
  const variants: [OsFamily, Modifier][] = [
    ['mac', 'Meta'],
    ['windows', 'Control'],
  ];
  return variants.map(([os, modifier]) => ({ key, modifiers: [modifier, ...extra], os, run }));
}

/** The main window's key map. */
export function mainWindowKeys(call: CallAction<EditorActions>): KeyBinding[] {
  const plain = (key: string, run: () => unknown): KeyBinding => ({ key, run });
  return [
    plain('Escape', () => call('clear')),
    { key: 'c', byPositionOnly: true, run: () => call('createClip') },
    plain('s', () => call('editClip')),
    plain('z', () => call('markLine', { which: 'start' })),
    plain('x', () => call('markLine', { which: 'end' })),
    plain('p', togglePanePlayback),
    plain('ArrowUp', () => call('handleArrowUp')),
    plain('ArrowDown', () => call('handleArrowDown')),
    plain('ArrowLeft', () => call('handleArrowLeft')),
    plain('ArrowRight', () => call('handleArrowRight')),
    { key: 'Delete', os: 'windows', run: () => call('deleteSelectedClip') },
    { key: 'Backspace', os: 'mac', run: () => call('deleteSelectedClip') },
    plain('Space', () => call('handleSpace')),
    ...commandKey('n', [], () => call('newVideo')),
    ...commandKey('o', [], () => call('openProject')),
    ...commandKey('s', [], () => call('saveProject')),
    ...commandKey('z', [], () => call('undo')),
    ...commandKey('z', ['Shift'], () => call('redo')),
  ];
}
