/*
 * Turns EditorState fields into JSON and builds the Update and patch objects the editor applies.
 * An Update holds a full EditorState of values plus a bitset of the fields it names; with merges
 * another Update's named fields over its own, and applyTo moves the named values into the state
 * and writes each one's JSON under its field name. The bit for each field is its position in
 * forEachField's order, so every loop counts fields the same way. stateJson and stateJsonText
 * render the whole state, the latter as text built field by field.
 */
#include "core/editor_state.h"

namespace vantelo::core {
namespace {

Json valueJson(const std::string& value)
{
    return value;
}
Json valueJson(bool value)
{
    return value;
}
Json valueJson(long long value)
{
    return value;
}
Json valueJson(const Json& value)
{
    return value;
}
// Enums are written as their text names, not numbers.
Json valueJson(EditorMode value)
{
    return std::string(toText(value));
}
Json valueJson(SortOrder value)
{
    return std::string(toText(value));
}
Json valueJson(PreviewType value)
{
    return std::string(toText(value));
}
Json valueJson(const ClipRef& clip)
{
    return toJson(clip);
}
Json valueJson(const std::vector<ClipRef>& clips)
{
    return toJson(clips);
}
Json valueJson(const std::vector<formats::SubtitleLine>& lines)
{
    return formats::toJson(lines);
}

Json valueJson(const std::vector<HistoryEntry>& entries)
{
    Json list = Json::array();
    for (const auto& entry : entries) {
        // Each entry is written with action and data; together appears only for a step of several
        // clips.
        Json item{{"action", std::string(toText(entry.action))}, {"data", toJson(entry.data)}};
        if (!entry.together.empty())
            item["together"] = toJson(entry.together);
        list.push_back(std::move(item));
    }
    return list;
}

template <typename T>
Json valueJson(const std::optional<T>& value)
{
    // An empty optional becomes JSON null.
    return value ? valueJson(*value) : Json();
}

template <typename T>
void appendValueText(std::string& out, const T& value)
{
    out += formats::jsonText(valueJson(value));
}

/** The subtitle list is written from the records: it is by far the largest field. */
void appendValueText(std::string& out, const std::vector<formats::SubtitleLine>& lines)
{
    out += formats::subtitleLinesJsonText(lines);
}

} // namespace

Json toJson(const ClipRef& clip)
{
    // A null ClipRef becomes JSON null.
    return clip ? formats::toJson(*clip) : Json();
}

Json toJson(const std::vector<ClipRef>& clips)
{
    Json list = Json::array();
    for (const auto& clip : clips)
        list.push_back(toJson(clip));
    return list;
}

std::vector<formats::Clip> plainClips(const std::vector<ClipRef>& clips)
{
    std::vector<formats::Clip> plain;
    plain.reserve(clips.size());
    // Each ClipRef is dereferenced, so none may be null; each record is copied out.
    for (const auto& clip : clips)
        plain.push_back(*clip);
    return plain;
}

std::vector<ClipRef> sharedClips(std::vector<formats::Clip> clips)
{
    std::vector<ClipRef> shared;
    shared.reserve(clips.size());
    for (auto& clip : clips)
        shared.push_back(std::make_shared<formats::Clip>(std::move(clip)));
    return shared;
}

Update& Update::with(Update other) &
{
    std::size_t index = 0;
    forEachField<EditorState>([&](const char*, auto member) {
        if (other.m_named.test(index)) {
            // A field named in both keeps other's value.
            m_values.*member = std::move(other.m_values.*member);
            m_named.set(index);
        }
        ++index;
    });
    return *this;
}

StatePatch Update::applyTo(EditorState& state) &&
{
    StatePatch patch{Json::object(), m_named};
    std::size_t index = 0;
    forEachField<EditorState>([&](const char* name, auto member) {
        if (m_named.test(index)) {
            state.*member = std::move(m_values.*member);
            // The JSON is taken from state after the move, since m_values no longer holds the
            // value.
            patch.json[name] = valueJson(state.*member);
        }
        ++index;
    });
    return patch;
}

Json stateJson(const EditorState& state)
{
    return wholeStateJson(state, [](const auto& value) { return valueJson(value); });
}

std::string stateJsonText(const EditorState& state, const Json& more)
{
    std::string out = "{";
    const auto appendMember = [&out](std::string_view name) {
        // A comma goes before every member but the first, which is written while out is still just
        // the opening brace.
        if (out.size() > 1)
            out.push_back(',');
        formats::appendJsonString(out, name);
        out.push_back(':');
    };
    forEachField<EditorState>([&](const char* name, auto member) {
        appendMember(name);
        appendValueText(out, state.*member);
    });
    // Extra members from more are written after all state fields.
    for (const auto& [name, value] : more.items()) {
        appendMember(name);
        out += formats::jsonText(value);
    }
    out.push_back('}');
    return out;
}

Update selectionReset()
{
    // Clears the three indices, the mark and the selected clip and returns to READY; lines, clips
    // and history are untouched.
    return Update()
        .set<&EditorState::startIndex>(Index())
        .set<&EditorState::endIndex>(Index())
        .set<&EditorState::cursorIndex>(Index())
        .set<&EditorState::selectedClip>(ClipRef())
        .set<&EditorState::markStartIndex>(Index())
        .set<&EditorState::mode>(EditorMode::READY);
}

Update newProjectState()
{
    // Every field but these three returns to its default.
    return Update::resetAllBut<&EditorState::appConfig, &EditorState::visibleStartIndex,
        &EditorState::modalPreviewType>();
}

} // namespace vantelo::core
