import { InputGroup } from '@blueprintjs/core';
import { inputVideoPath, useViewState } from './editor_view_state';

/** The chosen video's path, read-only. */
export function VideoSourceBar() {
  const path = useViewState(inputVideoPath);
  return (
    <div className="videopath">
      <span className="videopath-label">Video source:</span>
      <InputGroup small readOnly value={path} placeholder="--" />
    </div>
  );
}
