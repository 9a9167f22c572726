import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { fakeBridge } from '../bridge/fake_host';
import { BridgeContext } from '../bridge/use_bridge';
import { Toolbar } from './Toolbar';

function renderToolbar(state: Record<string, unknown>) {
  const fake = fakeBridge(state);
  render(
    <BridgeContext.Provider value={fake.bridge}>
      <Toolbar />
    </BridgeContext.Provider>,
  );
  return fake;
}

const button = (title: string) => screen.getByTitle(title).closest('button') as HTMLButtonElement;

describe('Toolbar', () => {
  afterEach(cleanup);

  it('enables exactly the commands the controller makes available', () => {
    renderToolbar({ enabledCommands: { new: true, open: true, settings: true, save: false }, savingProject: false });
    const enabled = screen.getAllByRole('button').filter((b) => !(b as HTMLButtonElement).disabled);
    expect(enabled.map((b) => b.title)).toEqual(['New project', 'Open existing project', 'Settings']);
  });

  it('follows patches, and shows Save busy while saving', () => {
    const fake = renderToolbar({ enabledCommands: { save: true }, savingProject: false });
    expect(button('Save project').disabled).toBe(false);
    act(() => fake.patch({ enabledCommands: { save: false }, savingProject: true }));
    expect(button('Save project').disabled).toBe(true);
    expect(button('Save project').querySelector('.bp6-spinner')).not.toBeNull();
  });

  it('calls the button action with its arguments, and passes menu selections on', () => {
    const fake = renderToolbar({ enabledCommands: { mark_start: true, clip: true }, savingProject: false });
    fireEvent.click(button('Mark start'));
    fireEvent.click(button('Make clip based on current selection'));
    act(() => fake.event('menu', { id: 'save_srt' }));
    expect(fake.calls()).toEqual([
      { name: 'markLine', args: { which: 'start' } },
      { name: 'createClip', args: {} },
      { name: 'appMenuClick', args: { id: 'save_srt' } },
    ]);
  });

  it('underlines the letters of the C and S keys', () => {
    renderToolbar({ enabledCommands: {}, savingProject: false });
    const underlined = [...document.querySelectorAll('.topbutton .label u')].map((u) => u.textContent);
    expect(underlined).toEqual(['C', 'S']);
  });
});
