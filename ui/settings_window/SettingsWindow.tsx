import { Button, HTMLSelect, InputGroup, Radio, RadioGroup } from '@blueprintjs/core';
import { Eye, EyeSlash } from '@phosphor-icons/react';
import { useEffect, useRef, useState, type FormEvent, type MouseEvent, type ReactNode } from 'react';
import type { CutMode, ThemeMode } from '../bridge/shared_view';
import { useLanguages } from '../kit/languages';
import { useWindowTheme } from '../kit/theme';
import { useAction, useViewState } from './settings_view_state';
import classNames from 'classnames';
import { AppClasses } from '../kit/class_names';

/** The vendor's token prefix and a run of x: 44 characters, a key's length. */
export const KEY_PLACEHOLDER = 'sk-'.padEnd(44, 'x');

const THEMES: { label: string; value: ThemeMode }[] = [
  { label: 'Light', value: 'LIGHT' },
  { label: 'Dark', value: 'DARK' },
  { label: 'Auto (System)', value: 'AUTO' },
];

const CUT_MODES: { label: string; value: CutMode }[] = [
  { label: 'Smart (fast, exact)', value: 'SMART' },
  { label: 'Re-encode everything', value: 'REENCODE' },
];

/** An inline group of radio buttons for one setting. */
function Choice<T extends string>(props: {
  name: string;
  className: string;
  choices: { label: string; value: T }[];
  value: T;
  onChange: (value: T) => void;
}) {
  return (
    <RadioGroup
      inline
      name={props.name}
      className={props.className}
      selectedValue={props.value}
      onChange={(event) => props.onChange(event.currentTarget.value as T)}
    >
      {props.choices.map(({ label, value }) => (
        <Radio key={value} label={label} value={value} />
      ))}
    </RadioGroup>
  );
}

function Panel({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className={AppClasses.PANEL}>
      <span className={AppClasses.LABEL}>{label}</span>
      <div className={AppClasses.CONTENT}>{children}</div>
    </div>
  );
}

/** Edits the key, the default language, how clips are cut and the theme; shows the output folder. */
export function SettingsWindow() {
  useWindowTheme();
  const call = useAction();
  const config = useViewState((s) => s.appConfig);
  const apiKeysPage = useViewState((s) => s.apiKeysPage);
  const languages = useLanguages();
  const [keyVisible, setKeyVisible] = useState(false);
  const [theme, setTheme] = useState<ThemeMode>('AUTO');
  const [cutMode, setCutMode] = useState<CutMode>('SMART');
  const keyField = useRef<HTMLInputElement>(null);
  const keyTyped = useRef(false);
  const storedLang = config?.lang ?? 'en';

  useEffect(() => setTheme(config?.theme ?? 'AUTO'), [config?.theme]);
  useEffect(() => setCutMode(config?.cutMode ?? 'SMART'), [config?.cutMode]);
  // The key field takes the stored key once it is loaded, unless the user has typed already.
  useEffect(() => {
    if (keyField.current && !keyTyped.current) keyField.current.value = config?.openAIKey ?? '';
  }, [config?.openAIKey]);

  const save = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    const form = new FormData(event.currentTarget);
    const saved = await call('saveSettings', {
      changes: {
        openAIKey: String(form.get('openAIKey') ?? ''),
        lang: String(form.get('lang') ?? ''),
        cutMode,
        theme,
      },
    });
    if (saved !== null) window.close();
  };
  const openKeysPage = async (event: MouseEvent) => {
    event.preventDefault();
    await call('openApiKeysPage');
    window.close();
  };

  return (
    <form className={classNames(AppClasses.WINDOW, AppClasses.MODAL, AppClasses.SETTINGS)} data-window="settings" data-connected="yes" onSubmit={(e) => void save(e)}>
      <div className={AppClasses.SETTINGS_BODY}>
        <Panel label="Default Output Dir">
          <InputGroup small readOnly className={AppClasses.OUTPUT_DIR} value={config?.outputDir ?? ''} />
          <span className={AppClasses.DESC}>
            All exported videos will be stored in this directory. This folder is set automatically by Vantelo.
          </span>
        </Panel>
        <Panel label="OpenAI API Key">
          <InputGroup
            small
            name="openAIKey"
            className={AppClasses.APIKEY}
            inputRef={keyField}
            type={keyVisible ? 'text' : 'password'}
            placeholder={KEY_PLACEHOLDER}
            onChange={() => (keyTyped.current = true)}
            rightElement={
              <Button
                variant="minimal"
                size="small"
                aria-label={keyVisible ? 'Hide key' : 'Show key'}
                icon={keyVisible ? <EyeSlash size={14} /> : <Eye size={14} />}
                onClick={() => setKeyVisible((visible) => !visible)}
              />
            }
          />
          {config?.credentialStoreProblem && <span className={classNames(AppClasses.DESC, AppClasses.KEY_PROBLEM)}>{config.credentialStoreProblem}</span>}
          <span className={AppClasses.DESC}>
            Enter your OpenAI API Key to use the auto-transcribe feature. You can obtain it from the OpenAI website by
            signing up for an API account, or visit{' '}
            <a href={apiKeysPage} onClick={(e) => void openKeysPage(e)}>
              {apiKeysPage}
            </a>
          </span>
        </Panel>
        <Panel label="Default Language">
          <HTMLSelect
            key={`${storedLang}:${languages.length}`}
            name="lang"
            fill
            className={AppClasses.LANGUAGE}
            defaultValue={storedLang}
            options={languages.map(({ language, code }) => ({ label: language, value: code }))}
          />
          <span className={AppClasses.DESC}>Select default language for auto-transcribe.</span>
        </Panel>
        <Panel label="Cutting Clips">
          <Choice name="cutMode" className={AppClasses.CUT_MODE_CHOICE} choices={CUT_MODES} value={cutMode} onChange={setCutMode} />
          <span className={AppClasses.DESC}>
            Smart copies the picture between keyframes and encodes only the frames around them again: the same frames,
            many times faster. Re-encode everything encodes each clip's whole picture.
          </span>
        </Panel>
        <Panel label="Theme">
          <Choice name="theme" className={AppClasses.THEME_CHOICE} choices={THEMES} value={theme} onChange={setTheme} />
        </Panel>
      </div>
      <div className={AppClasses.SETTINGS_FOOTER}>
        <Button onClick={() => window.close()}>Close</Button>
        <Button type="submit" intent="primary">
          Save Changes
        </Button>
      </div>
    </form>
  );
}
