#pragma once

#include <string>

#include "core/editor_state.h"

namespace vantelo::core {

// What the main window shows that follows from its state: texts whose rules live in formats/, and
// which commands are available. The controller publishes them beside the fields they come from, so
// the views and the native menu never recompute them.

/** The footer's "Duration: " text for the selection, the pending line or the selected clip; "--" otherwise. */
std::string footerDurationText(const EditorState& state);

/** Per clip id: its 1-based line range "[s-e]" and its duration text ("--" when not positive). */
Json clipRowTexts(const std::vector<ClipRef>& clips);

/** Per menu id (and `clear` for the toolbar's Cancel): whether the command can be used now. */
Json enabledCommands(const EditorState& state);

/** Adds to a patch the derived fields whose inputs are among `named`. */
void addDerivedState(const EditorState& state, const EditorFields& named, Json& patch);

/** As above, the fields read from the patch's keys ("clips", or "clips[2]" for one element). */
void addDerivedState(const EditorState& state, Json& patch);

/** The fields whose names, or elements ("srtArray[4]"), a patch's keys are. */
EditorFields fieldsNamedIn(const Json& patch);

/** The derived fields of the whole state, for a view that connects. */
Json derivedState(const EditorState& state);

} // namespace vantelo::core
