import type { AppConfig, SharedActions, SharedViewState } from '../bridge/shared_view';
import { viewHooks } from '../bridge/use_bridge';

/** The Settings window's state as its controller publishes it. */
export interface SettingsViewState extends SharedViewState {
  /** Where a key is made, opened in the system's browser. */
  apiKeysPage: string;
}

export interface SettingsActions extends SharedActions {
  saveSettings: { changes: Pick<AppConfig, 'openAIKey' | 'lang' | 'cutMode' | 'theme'> };
  openApiKeysPage: undefined;
}

export const { useViewState, useAction } = viewHooks<SettingsViewState, SettingsActions>();
