import { viewHooks } from './use_bridge';

export type ThemeMode = 'LIGHT' | 'DARK' | 'AUTO';
export type CutMode = 'SMART' | 'REENCODE';

/** The configuration every window publishes as `appConfig`. */
export interface AppConfig {
  outputDir?: string;
  openAIKey?: string | null;
  lang?: string;
  theme?: ThemeMode;
  cutMode?: CutMode;
  writeSubtitles?: boolean;
  /** Whether the main window shows the video pane; shown unless false. */
  showVideo?: boolean;
  /** Why the key cannot be read or saved: the desktop's password store could not be reached. */
  credentialStoreProblem?: string;
}

/** What every window's controller publishes. */
export interface SharedViewState {
  /** Null until the configuration is loaded. */
  appConfig: AppConfig | null;
}

/** What every window's controller offers. */
export interface SharedActions {
  getAppConfig: undefined;
  osType: undefined;
  transcriptionLanguages: undefined;
  show_in_folder: { path: string };
}

/** For pieces shared by every window. */
export const { useViewState: useSharedState, useAction: useSharedAction } = viewHooks<SharedViewState, SharedActions>();
