import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { fakeBridge } from '../bridge/fake_host';
import { BridgeContext } from '../bridge/use_bridge';
import { TranscribeDialog } from './TranscribeDialog';

function renderDialog() {
  const fake = fakeBridge({ isModalTranscribeOpen: true, inputVideoPath: '/v/talk.mp4' });
  render(
    <BridgeContext.Provider value={fake.bridge}>
      <TranscribeDialog defaultLang="de" />
    </BridgeContext.Provider>,
  );
  return fake;
}

const proceed = () => screen.getByText('Proceed').closest('button') as HTMLButtonElement;

describe('TranscribeDialog', () => {
  afterEach(cleanup);

  it('enables Proceed only while consent is ticked', () => {
    renderDialog();
    const consent = screen.getByRole('checkbox');
    expect(proceed().disabled).toBe(true);
    fireEvent.click(consent);
    expect(proceed().disabled).toBe(false);
    fireEvent.click(consent);
    expect(proceed().disabled).toBe(true);
  });

  it('processes with the chosen language, and brings the form back after a failure', async () => {
    const fake = renderDialog();
    fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(proceed());
    expect(screen.getByText('Processing...').closest('button')?.disabled).toBe(true);
    expect(screen.getByText('Close').closest('button')?.disabled).toBe(true);
    const transcribe = fake.calls().findIndex((c) => c.name === 'transcribe');
    expect(fake.calls()[transcribe].args).toEqual({ lang: 'de' });
    await act(async () => fake.answer(transcribe, false));
    expect(proceed().disabled).toBe(false);
    expect((screen.getByRole('checkbox') as HTMLInputElement).checked).toBe(true);
  });
});
