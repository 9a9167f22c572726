/*
 * Converts the editor's enumerations to and from their names through one constant table per
 * enumeration, each a specialisation of a single template. toText and fromText both scan that
 * table in order. A value missing from its table answers an empty name, and an unknown name
 * answers nothing. The templates are defined here and instantiated explicitly at the end, so only
 * the listed enumerations can be converted from other files.
 */
#include "core/editor_types.h"

#include <array>
#include <utility>

namespace vantelo::core {
namespace {

// N must equal the number of entries listed; any extra slot would hold the enumeration's zero
// value with an empty name.
template <typename Enum, std::size_t N>
using Names = std::array<std::pair<Enum, std::string_view>, N>;

/** The names of each enumeration, one table each. */
template <typename Enum>
struct EnumNames;

template <>
struct EnumNames<EditorMode> {
    static constexpr Names<EditorMode, 8> values{{
        {EditorMode::EMPTY, "EMPTY"},
        {EditorMode::EMPTY_VIDEO_LOADED, "EMPTY_VIDEO_LOADED"},
        {EditorMode::READY, "READY"},
        {EditorMode::PENDING_END_SELECT, "PENDING_END_SELECT"},
        {EditorMode::PENDING_END_MARK, "PENDING_END_MARK"},
        {EditorMode::RANGE_SELECTED_NO_CLIP, "RANGE_SELECTED_NO_CLIP"},
        {EditorMode::CLIP_SELECTED, "CLIP_SELECTED"},
        {EditorMode::CLIP_EDITING, "CLIP_EDITING"},
    }};
};

template <>
struct EnumNames<SortOrder> {
    static constexpr Names<SortOrder, 4> values{{
        {SortOrder::START_END_ASC, "START_END_ASC"},
        {SortOrder::START_END_DESC, "START_END_DESC"},
        {SortOrder::DURATION_ASC, "DURATION_ASC"},
        {SortOrder::DURATION_DESC, "DURATION_DESC"},
    }};
};

template <>
struct EnumNames<HistoryAction> {
    static constexpr Names<HistoryAction, 2> values{{
        {HistoryAction::CREATE_CLIP, "CREATE_CLIP"},
        {HistoryAction::DELETE_CLIP, "DELETE_CLIP"},
    }};
};

template <>
struct EnumNames<PreviewType> {
    static constexpr Names<PreviewType, 2> values{{{PreviewType::AUDIO, "AUDIO"}, {PreviewType::VIDEO, "VIDEO"}}};
};

template <>
struct EnumNames<ModalKind> {
    static constexpr Names<ModalKind, 2> values{{
        {ModalKind::GENERATE_SRT, "GENERATE_SRT"},
        {ModalKind::PREVIEW, "PREVIEW"},
    }};
};

} // namespace

template <typename Enum>
std::string_view toText(Enum value)
{
    // The scan is linear and the first matching entry wins.
    for (const auto& [entry, name] : EnumNames<Enum>::values)
        if (entry == value)
            return name;
    // A value with no entry answers an empty view rather than failing.
    return {};
}

template <typename Enum>
std::optional<Enum> fromText(std::string_view text)
{
    // Matching is exact and case-sensitive, so "ready" does not name READY.
    for (const auto& [entry, name] : EnumNames<Enum>::values)
        if (name == text)
            return entry;
    return std::nullopt;
}

// The header only declares the templates, so each enumeration used elsewhere needs both of its
// lines here.
template std::string_view toText(EditorMode);
template std::string_view toText(SortOrder);
template std::string_view toText(HistoryAction);
template std::string_view toText(PreviewType);
template std::string_view toText(ModalKind);
template std::optional<EditorMode> fromText(std::string_view);
template std::optional<SortOrder> fromText(std::string_view);
template std::optional<HistoryAction> fromText(std::string_view);
template std::optional<PreviewType> fromText(std::string_view);
template std::optional<ModalKind> fromText(std::string_view);

} // namespace vantelo::core
