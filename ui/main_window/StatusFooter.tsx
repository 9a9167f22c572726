import { HTMLSelect } from '@blueprintjs/core';
import { Pictogram } from '../kit/pictograms';
import { durationText, mode, sortClip, type SortOrder, useAction, useViewState } from './editor_view_state';

const SORT_OPTIONS: { label: string; value: SortOrder }[] = [
  { label: 'Sequence (Asc)', value: 'START_END_ASC' },
  { label: 'Sequence (Desc)', value: 'START_END_DESC' },
  { label: 'Duration (Asc)', value: 'DURATION_ASC' },
  { label: 'Duration (Desc)', value: 'DURATION_DESC' },
];

/** The clip order and the duration of what is selected. */
export function StatusFooter() {
  const call = useAction();
  const order = useViewState(sortClip);
  const empty = useViewState(mode) === 'EMPTY';
  const duration = useViewState(durationText);
  return (
    <div className="footer">
      <div className="footer-cell">
        Sort Clips:&nbsp;
        <HTMLSelect
          minimal
          className="sort-clip"
          value={order}
          disabled={empty}
          options={SORT_OPTIONS}
          onChange={(event) => void call('changeSortClip', { order: event.currentTarget.value as SortOrder })}
        />
      </div>
      <div className="footer-cell" title="Duration">
        <Pictogram name="clock" size={15} className="footer-clock" />
        Duration: {duration}
      </div>
    </div>
  );
}
