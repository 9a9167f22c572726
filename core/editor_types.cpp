#include "core/editor_types.h"

#include <array>
#include <utility>

namespace vantelo::core {
namespace {

template <typename Enum, std::size_t N>
using Names = std::array<std::pair<Enum, std::string_view>, N>;

constexpr Names<EditorMode, 8> kModes{{
    {EditorMode::EMPTY, "EMPTY"},
    {EditorMode::EMPTY_VIDEO_LOADED, "EMPTY_VIDEO_LOADED"},
    {EditorMode::READY, "READY"},
    {EditorMode::PENDING_END_SELECT, "PENDING_END_SELECT"},
    {EditorMode::PENDING_END_MARK, "PENDING_END_MARK"},
    {EditorMode::RANGE_SELECTED_NO_CLIP, "RANGE_SELECTED_NO_CLIP"},
    {EditorMode::CLIP_SELECTED, "CLIP_SELECTED"},
    {EditorMode::CLIP_EDITING, "CLIP_EDITING"},
}};
constexpr Names<SortOrder, 4> kOrders{{
    {SortOrder::START_END_ASC, "START_END_ASC"},
    {SortOrder::START_END_DESC, "START_END_DESC"},
    {SortOrder::DURATION_ASC, "DURATION_ASC"},
    {SortOrder::DURATION_DESC, "DURATION_DESC"},
}};
constexpr Names<HistoryAction, 2> kActions{{
    {HistoryAction::CREATE_CLIP, "CREATE_CLIP"},
    {HistoryAction::DELETE_CLIP, "DELETE_CLIP"},
}};
constexpr Names<PreviewType, 1> kPreviewTypes{{{PreviewType::AUDIO, "AUDIO"}}};
constexpr Names<ModalKind, 2> kModalKinds{{
    {ModalKind::GENERATE_SRT, "GENERATE_SRT"},
    {ModalKind::PREVIEW, "PREVIEW"},
}};

template <typename Enum, std::size_t N>
std::string_view nameOf(const Names<Enum, N>& names, Enum value)
{
    for (const auto& [entry, name] : names)
        if (entry == value)
            return name;
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const Names<Enum, N>& names, std::string_view text)
{
    for (const auto& [entry, name] : names)
        if (name == text)
            return entry;
    return std::nullopt;
}

} // namespace

std::string_view toText(EditorMode mode)
{
    return nameOf(kModes, mode);
}
std::string_view toText(SortOrder order)
{
    return nameOf(kOrders, order);
}
std::string_view toText(HistoryAction action)
{
    return nameOf(kActions, action);
}
std::string_view toText(PreviewType type)
{
    return nameOf(kPreviewTypes, type);
}
std::string_view toText(ModalKind kind)
{
    return nameOf(kModalKinds, kind);
}

template <>
std::optional<EditorMode> fromText(std::string_view text)
{
    return valueOf(kModes, text);
}
template <>
std::optional<SortOrder> fromText(std::string_view text)
{
    return valueOf(kOrders, text);
}
template <>
std::optional<HistoryAction> fromText(std::string_view text)
{
    return valueOf(kActions, text);
}
template <>
std::optional<PreviewType> fromText(std::string_view text)
{
    return valueOf(kPreviewTypes, text);
}
template <>
std::optional<ModalKind> fromText(std::string_view text)
{
    return valueOf(kModalKinds, text);
}

} // namespace vantelo::core
