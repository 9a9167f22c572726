import { InputGroup } from '@blueprintjs/core';
import { inputVideoPath, useViewState } from './editor_view_state';
import { AppClasses } from '../kit/class_names';

/** The chosen video's path, read-only. */
export function VideoSourceBar() {
  const path = useViewState(inputVideoPath);
  return (
    <div className={AppClasses.VIDEOPATH}>
      <span className={AppClasses.VIDEOPATH_LABEL}>Video source:</span>
      <InputGroup small readOnly value={path} placeholder="--" />
    </div>
  );
}
