import { ButtonGroup } from '@blueprintjs/core';
import { useCallback } from 'react';
import { useBridgeEvent } from '../bridge/use_bridge';
import { ToolbarButton } from '../kit/ToolbarButton';
import { enabledCommands, savingProject, useAction, useStateReader, useViewState } from './editor_view_state';
import { TOOLBAR_BUTTONS, type ToolbarButtonSpec } from './toolbar_buttons';
import { togglePanePlayback } from './video_playhead';
import { AppClasses } from '../kit/class_names';

function groupsOf(buttons: ToolbarButtonSpec[]): Map<number | 'right', ToolbarButtonSpec[]> {
  const groups = new Map<number | 'right', ToolbarButtonSpec[]>();
  for (const button of buttons) groups.set(button.group, [...(groups.get(button.group) ?? []), button]);
  return groups;
}

const GROUPS = groupsOf(TOOLBAR_BUTTONS);

/** The row of command buttons; the window's menu selections reach the same commands. */
export function Toolbar() {
  const call = useAction();
  const enabled = useViewState(enabledCommands);
  const saving = useViewState(savingProject);
  const readState = useStateReader();
  const onMenu = useCallback(
    (payload: unknown) => {
      const { id } = payload as { id: string };
      // The View menu acts on the page; every other item is the controller's.
      if (id === 'video_play') togglePanePlayback();
      else if (id === 'show_video') void call('setShowVideo', { shown: readState().appConfig?.showVideo === false });
      else void call('appMenuClick', { id });
    },
    [call, readState],
  );
  useBridgeEvent('menu', onMenu);

  const render = (button: ToolbarButtonSpec) => (
    <ToolbarButton
      key={button.className}
      className={button.className}
      title={button.title}
      label={button.label}
      pictogram={button.pictogram}
      disabled={!enabled[button.command]}
      loading={button.command === 'save' && saving}
      onClick={() => void button.run(call)}
    />
  );
  const groups = [...GROUPS.entries()];
  return (
    <div className={AppClasses.TOPBAR}>
      <div className={AppClasses.TOPBAR_LEFT}>
        {groups
          .filter(([group]) => group !== 'right')
          .map(([group, buttons]) => (
            <ButtonGroup key={group} className={AppClasses.TOPBAR_GROUP}>
              {buttons.map(render)}
            </ButtonGroup>
          ))}
      </div>
      <div className={AppClasses.TOPBAR_RIGHT}>{GROUPS.get('right')?.map(render)}</div>
    </div>
  );
}
