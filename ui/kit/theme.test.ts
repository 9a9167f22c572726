import { Classes } from '@blueprintjs/core';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { applyTheme } from './theme';

function systemScheme(dark: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: dark && query.includes('dark') }));
}

describe('applyTheme', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    document.body.className = '';
  });

  const cases = [
    ['DARK', false, ['theme-dark', Classes.DARK, 'surfaces-dark']],
    ['LIGHT', true, ['theme-light']],
    ['AUTO', false, []],
    ['AUTO', true, ['surfaces-dark']],
    [null, true, ['surfaces-dark']],
  ] as const;
  it.each(cases)('%s with a dark system: %s', (theme, systemDark, classes) => {
    systemScheme(systemDark);
    document.body.className = 'theme-dark theme-light bp6-dark other';
    applyTheme(document.body, theme);
    expect([...document.body.classList].sort()).toEqual(['other', ...classes].sort());
  });
});
