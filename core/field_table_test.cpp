/*
 * Checks the field table against the editor's state. It tests that the compile-time and run-time
 * indices agree with the order forEachField visits, and that whole states and patches are written
 * in that order. It also tests that patch keys map back to fields and that a new project resets
 * every field but three.
 */
#include "core/field_table.h"

#include <gtest/gtest.h>

#include "core/derived_state.h"
#include "core/editor_state.h"

using namespace vantelo::core;

TEST(FieldTable, IndicesAtCompileAndRunTimeFollowTheTable)
{
    std::vector<std::string> names;
    // Collects the names in table order; the indices below are checked against this list.
    forEachField<EditorState>([&](const char* name, auto) { names.emplace_back(name); });
    ASSERT_EQ(names.size(), kFieldCount<EditorState>);
    EXPECT_EQ(names[fieldIndex<&EditorState::mode>()], "mode");
    EXPECT_EQ(names[fieldIndex<&EditorState::modalPreviewType>()], "modalPreviewType");
    EXPECT_EQ(fieldIndexOf(&EditorState::clips), fieldIndex<&EditorState::clips>());
    // Members of one type are told apart by the member, not the type.
    EXPECT_NE(fieldIndex<&EditorState::startIndex>(), fieldIndex<&EditorState::endIndex>());
    // startIndex and endIndex share a type, so only comparing the member pointers tells them apart
    // at run time as well.
    EXPECT_EQ(names[fieldIndexOf(&EditorState::endIndex)], "endIndex");

    std::vector<std::string> published;
    const Json whole = stateJson(EditorState{});
    for (const auto& [name, value] : whole.items())
        published.push_back(name);
    EXPECT_EQ(published, names) << "the whole state is written in the table's order";
}

TEST(FieldTable, PatchesCarryTheFieldsTheyName)
{
    EditorState state;
    // mode is set before clips, but the patch JSON follows the table, and ordered JSON compares
    // its keys in order.
    const StatePatch patch = Update()
                                 .set<&EditorState::mode>(EditorMode::READY)
                                 .set<&EditorState::clips>(std::vector<ClipRef>())
                                 .applyTo(state);
    EXPECT_EQ(patch.fields, (fieldSet<&EditorState::mode, &EditorState::clips>()));
    EXPECT_EQ(patch.json, (Json{{"clips", Json::array()}, {"mode", "READY"}}));

    // A key with an index in brackets names its list field, while keys that only begin with a
    // field name, such as modeless and clipsShown, name none.
    const Json keys{{"srtArray[4]", nullptr}, {"mode", "READY"}, {"modeless", 1}, {"clipsShown", true}};
    EXPECT_EQ(fieldsNamedIn(keys), (fieldSet<&EditorState::srtArray, &EditorState::mode>()));
}

TEST(FieldTable, ANewProjectResetsEveryFieldButTheThreeItKeeps)
{
    EditorState state;
    state.inputVideoPath = "/v/talk.mp4";
    state.mode = EditorMode::READY;
    state.startIndex = 3;
    state.savingProject = true;
    state.exportPercent = 40;
    state.appConfig = Json{{"theme", "DARK"}};
    state.visibleStartIndex = 120;
    state.modalPreviewType = PreviewType::VIDEO;
    // The three kept fields hold values that differ from a fresh state, so a reset of any of them
    // would show.
    const StatePatch patch = newProjectState().applyTo(state);

    EXPECT_EQ(patch.fields.count(), kFieldCount<EditorState> - 3);
    EXPECT_FALSE(patch.json.contains("appConfig"));
    EXPECT_EQ(state.appConfig, (Json{{"theme", "DARK"}}));
    EXPECT_EQ(state.visibleStartIndex, 120);
    EXPECT_EQ(state.modalPreviewType, PreviewType::VIDEO);
    // The result is compared, as published JSON, with a fresh state carrying the three kept
    // values.
    EXPECT_EQ(stateJson(state), stateJson([&] {
        EditorState initial;
        initial.appConfig = state.appConfig;
        initial.visibleStartIndex = 120;
        initial.modalPreviewType = PreviewType::VIDEO;
        return initial;
    }()));
}
