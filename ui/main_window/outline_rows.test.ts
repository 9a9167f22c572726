import { describe, expect, it } from 'vitest';
import { playButtonShow, rowClasses, type SelectionView } from './outline_rows';

const view = (fields: Partial<SelectionView>): SelectionView => ({
  mode: 'READY',
  startIndex: null,
  endIndex: null,
  markStartIndex: null,
  ...fields,
});

describe('rowClasses', () => {
  it('alternates from an even first row', () => {
    expect([0, 1, 2].map((i) => rowClasses(i, view({})))).toEqual(['row even', 'row odd', 'row even']);
  });

  it('marks the rows between the mark and the pending line', () => {
    const marking = view({ mode: 'PENDING_END_MARK', startIndex: 2, markStartIndex: 6 });
    expect([1, 2, 3, 4, 5, 6, 7].map((i) => rowClasses(i, marking))).toEqual([
      'row odd',
      'row even selected start',
      'row odd marking-selection',
      'row even marking-selection',
      'row odd marking-selection',
      'row even mark-start',
      'row odd',
    ]);
  });

  it('puts every row of a selected clip in the selection, its ends included', () => {
    const clip = view({ mode: 'CLIP_SELECTED', startIndex: 3, endIndex: 5 });
    expect([2, 3, 4, 5, 6].map((i) => rowClasses(i, clip))).toEqual([
      'row even',
      'row odd selected start selection',
      'row even selection',
      'row odd selected end selection',
      'row even',
    ]);
  });

  it('keeps the fixed order when a selected row is also the mark', () => {
    expect(rowClasses(4, view({ startIndex: 4, markStartIndex: 4 }))).toBe('row even selected start mark-start');
  });
});

describe('playButtonShow', () => {
  const cases: [string, SelectionView, number, string][] = [
    ['a plain row shows it under the pointer', view({}), 3, 'hover'],
    ['the pending line always shows it', view({ mode: 'PENDING_END_SELECT', startIndex: 3 }), 3, 'always'],
    ['the first row of a range never does', view({ startIndex: 3, endIndex: 6 }), 3, 'never'],
    ['the last row of a range never does', view({ startIndex: 3, endIndex: 6 }), 6, 'never'],
    ['a row inside a range does under the pointer', view({ startIndex: 3, endIndex: 6 }), 4, 'hover'],
  ];
  it.each(cases)('%s', (_, selection, i, expected) => expect(playButtonShow(i, selection)).toBe(expected));
});
