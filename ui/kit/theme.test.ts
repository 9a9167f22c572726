import { Classes } from '@blueprintjs/core';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, renderHook } from '@testing-library/react';
import { createElement, type ReactNode } from 'react';
import { fakeBridge } from '../bridge/fake_host';
import { BridgeContext } from '../bridge/use_bridge';
import { applyTheme, useWindowTheme } from './theme';

function systemScheme(dark: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: dark && query.includes('dark'),
    addEventListener: () => {},
    removeEventListener: () => {},
  }));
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

describe('useWindowTheme', () => {
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
    document.body.className = '';
  });

  it('keeps the classes the page was served with until the configuration is in, then applies its theme', () => {
    systemScheme(false);
    document.body.className = 'theme-dark bp6-dark surfaces-dark';
    const fake = fakeBridge({ appConfig: null });
    const wrapper = ({ children }: { children: ReactNode }) => createElement(BridgeContext.Provider, { value: fake.bridge }, children);
    renderHook(() => useWindowTheme(), { wrapper });
    expect(fake.calls()).toContainEqual({ name: 'getAppConfig', args: {} });
    expect([...document.body.classList].sort()).toEqual(['bp6-dark', 'surfaces-dark', 'theme-dark']);

    act(() => fake.patch({ appConfig: { theme: 'LIGHT' } }));
    expect([...document.body.classList]).toEqual(['theme-light']);
    act(() => fake.patch({ appConfig: {} }));
    expect([...document.body.classList]).toEqual([]);
  });
});
