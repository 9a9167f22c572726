import { Classes } from '@blueprintjs/core';
import { useEffect } from 'react';
import { useSharedAction, useSharedState, type ThemeMode } from '../bridge/shared_view';
import { useBridgeEvent } from '../bridge/use_bridge';
import { AppClasses } from './class_names';

const SYSTEM_DARK = '(prefers-color-scheme: dark)';

/** Sets the body classes of a theme; AUTO (or none) leaves the choice to the system. */
export function applyTheme(body: HTMLElement, theme: ThemeMode | null | undefined): void {
  body.classList.remove(AppClasses.THEME_LIGHT, AppClasses.THEME_DARK, Classes.DARK);
  if (theme === 'DARK') body.classList.add(AppClasses.THEME_DARK, Classes.DARK);
  else if (theme === 'LIGHT') body.classList.add(AppClasses.THEME_LIGHT);
  markSurfaces(body, window.matchMedia?.(SYSTEM_DARK).matches ?? false);
}

/** Our own surfaces are dark: under DARK, or under AUTO while the system asks for dark. */
function markSurfaces(body: HTMLElement, systemDark: boolean): void {
  const dark =
    body.classList.contains(AppClasses.THEME_DARK) || (systemDark && !body.classList.contains(AppClasses.THEME_LIGHT));
  body.classList.toggle(AppClasses.SURFACES_DARK, dark);
}

/** Keeps the surfaces in step with the system's colour scheme; answers the way to stop. */
export function followSystemScheme(body: HTMLElement): () => void {
  const query = window.matchMedia?.(SYSTEM_DARK);
  if (!query) return () => {};
  const update = (event: MediaQueryListEvent) => markSurfaces(body, event.matches);
  query.addEventListener('change', update);
  return () => query.removeEventListener('change', update);
}

interface ConfigPayload {
  configData?: { theme?: ThemeMode };
}

/**
 * A window's theme: loads the configuration once, applies its theme whenever it changes, and
 * applies the theme of every `settings_updated` at once. The host serves each page with the saved
 * theme's body classes already set, as `applyTheme` sets them.
 */
export function useWindowTheme(): void {
  const call = useSharedAction();
  // Null until the configuration is in; until then the page keeps the theme the host served it with.
  const theme = useSharedState((state) => (state.appConfig ? (state.appConfig.theme ?? 'AUTO') : null));
  useEffect(() => {
    void call('getAppConfig');
    return followSystemScheme(document.body);
  }, [call]);
  useEffect(() => {
    if (theme) applyTheme(document.body, theme);
  }, [theme]);
  useBridgeEvent('settings_updated', onSettingsUpdated);
}

function onSettingsUpdated(payload: unknown): void {
  applyTheme(document.body, (payload as ConfigPayload).configData?.theme);
}
