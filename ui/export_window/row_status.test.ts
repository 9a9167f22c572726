import { describe, expect, it } from 'vitest';
import { rowStatus, statusNote } from './ExportWindow';

describe('an Export window row', () => {
  const view = {
    processingId: 'p',
    completedIds: ['done', 'whole'],
    failedIds: { bad: 'The clip would replace its own video: /v/a.mp4 is the source video /v/a.mp4.' },
    reencodedIds: { whole: 'variable frame rate' },
  };

  it.each([
    ['done', false, 'completed', undefined],
    ['whole', false, 'completed', 'Re-encoded in full: variable frame rate'],
    ['bad', true, 'failed', view.failedIds.bad],
    ['p', true, 'processing', undefined],
    ['other', true, 'ready', undefined],
    ['other', false, 'none', undefined],
  ])('%s (selected: %s) shows %s with note %s', (id, selected, status, note) => {
    expect(rowStatus(id, selected, view)).toBe(status);
    expect(statusNote(id, view)).toBe(note);
  });

  it.each([
    [true, 'processing'],
    [false, 'none'],
  ])('during a join, a row selected: %s shows %s', (selected, status) => {
    expect(rowStatus('other', selected, { ...view, processingId: null, joining: true })).toBe(status);
  });
});
