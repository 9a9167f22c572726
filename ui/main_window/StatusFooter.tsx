import { HTMLSelect } from '@blueprintjs/core';
import { Pictogram } from '../kit/pictograms';
import { durationText, mode, sortClip, type SortOrder, useAction, useViewState } from './editor_view_state';
import { AppClasses } from '../kit/class_names';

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
    <div className={AppClasses.FOOTER}>
      <div className={AppClasses.FOOTER_CELL}>
        Sort Clips:&nbsp;
        <HTMLSelect
          minimal
          className={AppClasses.SORT_CLIP}
          value={order}
          disabled={empty}
          options={SORT_OPTIONS}
          onChange={(event) => void call('changeSortClip', { order: event.currentTarget.value as SortOrder })}
        />
      </div>
      <div className={AppClasses.FOOTER_CELL} title="Duration">
        <Pictogram name="clock" size={15} className={AppClasses.FOOTER_CLOCK} />
        Duration: {duration}
      </div>
    </div>
  );
}
