#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantelo::core {

// Enumerations whose text form is the value's name.

enum class EditorMode {
    EMPTY,
    EMPTY_VIDEO_LOADED,
    READY,
    PENDING_END_SELECT,
    PENDING_END_MARK,
    RANGE_SELECTED_NO_CLIP,
    CLIP_SELECTED,
    CLIP_EDITING,
};

enum class SortOrder { START_END_ASC, START_END_DESC, DURATION_ASC, DURATION_DESC };

enum class HistoryAction { CREATE_CLIP, DELETE_CLIP };

enum class PreviewType { AUDIO, VIDEO };

enum class ModalKind { GENERATE_SRT, PREVIEW };

/** The value's name, which is its text form. */
template <typename Enum>
std::string_view toText(Enum value);

/** The value named by a text; nothing for an unknown name. */
template <typename Enum>
std::optional<Enum> fromText(std::string_view text);

} // namespace vantelo::core
