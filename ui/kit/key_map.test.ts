import { describe, expect, it } from 'vitest';
import { bindKeys, matchesKey, osFamily, type KeyBinding } from './key_map';

const run = () => {};

function press(init: KeyboardEventInit): KeyboardEvent {
  return new KeyboardEvent('keydown', { bubbles: true, ...init });
}

describe('matchesKey', () => {
  const cases: [string, KeyBinding, KeyboardEventInit, boolean][] = [
    ['a letter by its character', { key: 's', run }, { key: 's', code: 'KeyS' }, true],
    ['a letter by its position on another layout', { key: 's', run }, { key: 'o', code: 'KeyS' }, true],
    ['a letter whatever its case (caps lock)', { key: 's', run }, { key: 'S', code: 'KeyS' }, true],
    ['C by position where the key gives another letter', { key: 'c', byPositionOnly: true, run }, { key: 'j', code: 'KeyC' }, true],
    ['a "c" typed elsewhere is not C', { key: 'c', byPositionOnly: true, run }, { key: 'c', code: 'KeyI' }, false],
    ['Space by its code', { key: 'Space', run }, { key: ' ', code: 'Space' }, true],
    ['an arrow', { key: 'ArrowUp', run }, { key: 'ArrowUp', code: 'ArrowUp' }, true],
    ['no binding fires with an extra Shift', { key: 's', run }, { key: 'S', code: 'KeyS', shiftKey: true }, false],
    ['no binding fires with Alt held', { key: 'Escape', run }, { key: 'Escape', code: 'Escape', altKey: true }, false],
    ['Control+Z', { key: 'z', modifiers: ['Control'], run }, { key: 'z', code: 'KeyZ', ctrlKey: true }, true],
    ['Control+Z does not fire with Shift', { key: 'z', modifiers: ['Control'], run }, { key: 'Z', code: 'KeyZ', ctrlKey: true, shiftKey: true }, false],
    ['Control+Shift+Z', { key: 'z', modifiers: ['Control', 'Shift'], run }, { key: 'Z', code: 'KeyZ', ctrlKey: true, shiftKey: true }, true],
    ['Meta is not Control', { key: 'z', modifiers: ['Control'], run }, { key: 'z', code: 'KeyZ', metaKey: true }, false],
  ];
  it.each(cases)('%s', (_, binding, init, expected) => {
    expect(matchesKey(binding, press(init))).toBe(expected);
  });
});

describe('osFamily', () => {
  it.each([
    ['Darwin', 'mac'],
    ['Windows_NT', 'windows'],
    ['Linux', 'windows'],
    ['FreeBSD', null],
  ])('%s keys like %s', (type, family) => expect(osFamily(type)).toBe(family));
});

describe('bindKeys', () => {
  function bound(osType = 'Linux') {
    const ran: string[] = [];
    const bindings: KeyBinding[] = [
      { key: 's', run: () => ran.push('edit') },
      { key: 'z', modifiers: ['Control'], os: 'windows', run: () => ran.push('undo') },
      { key: 'z', modifiers: ['Control', 'Shift'], os: 'windows', run: () => ran.push('redo') },
      { key: 'z', modifiers: ['Meta'], os: 'mac', run: () => ran.push('mac undo') },
    ];
    const stop = bindKeys(document, bindings, async () => osType);
    return { ran, stop };
  }
  const settle = () => new Promise((resolve) => setTimeout(resolve));

  it('runs the matching binding on key-down and leaves the default action alone', () => {
    const { ran, stop } = bound();
    const event = press({ key: 's', code: 'KeyS', cancelable: true });
    document.body.dispatchEvent(event);
    stop();
    expect(ran).toEqual(['edit']);
    expect(event.defaultPrevented).toBe(false);
  });

  it('ignores keys typed into fields', () => {
    const { ran, stop } = bound();
    for (const tag of ['input', 'textarea', 'select']) {
      const field = document.body.appendChild(document.createElement(tag));
      field.dispatchEvent(press({ key: 's', code: 'KeyS' }));
      field.remove();
    }
    stop();
    expect(ran).toEqual([]);
  });

  it('leaves Space and Enter on a focused button to the button, and other keys to the map', () => {
    const ran: string[] = [];
    const stop = bindKeys(
      document,
      [
        { key: 'Space', run: () => ran.push('space') },
        { key: 'Enter', run: () => ran.push('enter') },
        { key: 'ArrowDown', run: () => ran.push('down') },
      ],
      async () => 'Linux',
    );
    const button = document.body.appendChild(document.createElement('button'));
    const inner = button.appendChild(document.createElement('span'));
    for (const target of [button, inner])
      for (const [key, code] of [[' ', 'Space'], ['Enter', 'Enter'], ['ArrowDown', 'ArrowDown']])
        target.dispatchEvent(press({ key, code }));
    document.body.dispatchEvent(press({ key: ' ', code: 'Space' }));
    button.remove();
    stop();
    expect(ran).toEqual(['down', 'down', 'space']);
  });

  it('asks the OS type at each press: Ctrl+Shift+Z redoes and does not undo', async () => {
    const { ran, stop } = bound('Linux');
    document.body.dispatchEvent(press({ key: 'Z', code: 'KeyZ', ctrlKey: true, shiftKey: true }));
    document.body.dispatchEvent(press({ key: 'z', code: 'KeyZ', metaKey: true }));
    await settle();
    stop();
    expect(ran).toEqual(['redo']);
  });

  it('uses Meta on macOS', async () => {
    const { ran, stop } = bound('Darwin');
    document.body.dispatchEvent(press({ key: 'z', code: 'KeyZ', ctrlKey: true }));
    document.body.dispatchEvent(press({ key: 'z', code: 'KeyZ', metaKey: true }));
    await settle();
    stop();
    expect(ran).toEqual(['mac undo']);
  });
});
