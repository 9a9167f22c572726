import type { Json } from '../bridge/client';
import type { KeyBinding, Modifier, OsFamily } from '../kit/key_map';

type Call = (action: string, args?: Record<string, Json>) => unknown;

/** A command key: Meta on macOS, Ctrl elsewhere. */
export function commandKey(key: string, extra: Modifier[], run: () => void): KeyBinding[] {
  const variants: [OsFamily, Modifier][] = [
    ['mac', 'Meta'],
    ['windows', 'Control'],
  ];
  return variants.map(([os, modifier]) => ({ key, modifiers: [modifier, ...extra], os, run }));
}

/** The main window's key map. */
export function mainWindowKeys(call: Call): KeyBinding[] {
  const plain = (key: string, action: string, args?: Record<string, Json>): KeyBinding => ({
    key,
    run: () => call(action, args),
  });
  return [
    plain('Escape', 'clear'),
    { key: 'c', byPositionOnly: true, run: () => call('createClip') },
    plain('s', 'editClip'),
    plain('z', 'markLine', { which: 'start' }),
    plain('x', 'markLine', { which: 'end' }),
    plain('ArrowUp', 'handleArrowUp'),
    plain('ArrowDown', 'handleArrowDown'),
    plain('ArrowLeft', 'handleArrowLeft'),
    plain('ArrowRight', 'handleArrowRight'),
    { key: 'Delete', os: 'windows', run: () => call('deleteSelectedClip') },
    { key: 'Backspace', os: 'mac', run: () => call('deleteSelectedClip') },
    plain('Space', 'handleSpace'),
    ...commandKey('n', [], () => call('newVideo')),
    ...commandKey('o', [], () => call('openProject')),
    ...commandKey('s', [], () => call('saveProject')),
    ...commandKey('z', [], () => call('undo')),
    ...commandKey('z', ['Shift'], () => call('redo')),
  ];
}
