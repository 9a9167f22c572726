/*
 * Tests AppConfig against a fake host that keeps files, folders, secrets, dialogs and events in
 * memory, with each task run to completion by runTask. The cases cover a first load that writes
 * defaults, a key in the file moving into the credential store, and the key staying in the file
 * when no store works. They also cover reporting the store problem without a dialog, merging and
 * broadcasting on save, deleting the key when it is empty, and error dialogs for a broken file or
 * a failed write.
 */
#include "core/app_config.h"

#include <gtest/gtest.h>

#include "formats/json_text.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/run_task.h"

using namespace vantelo::core;
using vantelo::formats::jsonText;
using vantelo::testing::FakeHostServices;
using vantelo::testing::runTask;

namespace {

class AppConfigTest : public ::testing::Test {
protected:
    // The fake host that stands in for the desktop's files, credential store and dialogs.
    FakeHostServices host;
    // stored stands for the window's appConfig field; the two lambdas given to config are its Read
    // and Store.
    Json stored;
    // config is declared after host and stored, because members are constructed in declaration
    // order and it binds to both.
    AppConfig config{
        host, [this]() -> const Json& { return stored; }, [this](Json value) { stored = std::move(value); }};

    std::string file() const { return host.config + "app.conf"; }
    std::optional<std::string> key() const
    {
        // The fake keys each secret as "service/account".
        const auto found = host.secrets.find("Vantelo/openAIKey");
        return found == host.secrets.end() ? std::nullopt : std::optional(found->second);
    }
};

} // namespace

TEST_F(AppConfigTest, FirstLoad_CreatesTheFileWithDefaultsAndNoKey)
{
    const auto loaded = runTask(config.getAppConfig());
    ASSERT_TRUE(loaded);
    // The answer carries openAIKey as null, while the file written below has no such member.
    EXPECT_EQ(
        jsonText(*loaded), R"({"outputDir":"/home/u/Videos/Vantelo","lang":"en","theme":"AUTO","openAIKey":null})");
    EXPECT_EQ(stored, *loaded);
    EXPECT_TRUE(host.folders.contains(host.config));
    EXPECT_EQ(host.files.at(file()), R"({"outputDir":"/home/u/Videos/Vantelo","lang":"en","theme":"AUTO"})");
}

TEST_F(AppConfigTest, LegacyKeyInTheFile_MovesToTheCredentialStore)
{
    host.files[file()] = R"({"outputDir":"/v/Vantelo","openAIKey":"sk-old","lang":"de","theme":"DARK","extra":1})";
    const auto loaded = runTask(config.getAppConfig());
    EXPECT_EQ(key(), "sk-old");
    // The file is rewritten without the key; the other members keep their order, including the
    // unknown "extra".
    EXPECT_EQ(host.files.at(file()), R"({"outputDir":"/v/Vantelo","lang":"de","theme":"DARK","extra":1})");
    EXPECT_EQ((*loaded)["openAIKey"], "sk-old");
}

TEST_F(AppConfigTest, LegacyKeyWithoutACredentialStore_StaysInTheFileAndIsUsed)
{
    host.credentialStoreAvailable = false;
    const std::string legacy = R"({"outputDir":"/v/Vantelo","openAIKey":"sk-old","lang":"de","theme":"DARK"})";
    host.files[file()] = legacy;
    const auto loaded = runTask(config.getAppConfig());
    // With no store the rewrite is skipped, so the file keeps the key byte for byte.
    EXPECT_EQ(host.files.at(file()), legacy) << "the only copy of the key is never lost";
    EXPECT_EQ((*loaded)["openAIKey"], "sk-old");
    EXPECT_TRUE(host.messages.empty());
}

TEST(AppConfigAlone, NoUsableCredentialStore_LoadsTheRestAndSaysWhyThereIsNoKey)
{
    const std::string problem = "Vantelo cannot reach this desktop's password store (the Secret Service), so it can "
                                "neither read nor save the OpenAI key. Start a keyring such as GNOME Keyring, then "
                                "open Vantelo again.";
    // The two ways a store can fail, no backend at all or an error from using it, must lead to the
    // same result.
    for (const bool backendMissing : {true, false}) {
        SCOPED_TRACE(backendMissing ? "no backend" : "no D-Bus session");
        FakeHostServices host;
        Json stored;
        AppConfig config(
            host, [&]() -> const Json& { return stored; }, [&](Json c) { stored = std::move(c); });
        host.files[host.config + "app.conf"] = R"({"outputDir":"/v/Vantelo","lang":"de","theme":"DARK"})";
        if (backendMissing)
            host.credentialStoreAvailable = false;
        else
            host.credentialStoreFailure = "credential store: Failed to execute child process \"dbus-launch\"";
        const auto loaded = runTask(config.getAppConfig());
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ((*loaded)["lang"], "de");
        EXPECT_EQ((*loaded)["openAIKey"], nullptr);
        EXPECT_EQ((*loaded)["credentialStoreProblem"], problem);
        EXPECT_TRUE(host.messages.empty()) << "nothing is shown at start-up";
        // Saving a key with no store must throw the problem text rather than silently dropping the
        // key.
        try {
            runTask(config.applySettings(Json{{"openAIKey", "sk-new"}, {"lang", "en"}, {"theme", "AUTO"}}));
            ADD_FAILURE() << "a key was saved nowhere";
        } catch (const std::exception& error) {
            EXPECT_EQ(error.what(), problem);
        }
        // An empty key asks for a delete, which fails and is tolerated, so the file is still
        // written.
        runTask(config.applySettings(Json{{"openAIKey", ""}, {"lang", "fr"}, {"theme", "AUTO"}}));
        EXPECT_EQ(host.files.at(host.config + "app.conf"), R"({"outputDir":"/v/Vantelo","lang":"fr","theme":"AUTO"})")
            << "the reason is never written to the file";
    }
}

TEST_F(AppConfigTest, Save_MergesWritesTheKeyAndBroadcasts)
{
    host.files[file()] = R"({"outputDir":"/v/Vantelo","lang":"en","theme":"AUTO","extra":[1]})";
    runTask(config.getAppConfig());
    const Json merged = runTask(config.applySettings(Json{{"openAIKey", "sk-1"}, {"lang", "fr"}, {"theme", "DARK"}}));
    EXPECT_EQ(
        jsonText(merged), R"({"outputDir":"/v/Vantelo","lang":"fr","theme":"DARK","extra":[1],"openAIKey":"sk-1"})");
    EXPECT_EQ(key(), "sk-1");
    EXPECT_EQ(host.files.at(file()), R"({"outputDir":"/v/Vantelo","lang":"fr","theme":"DARK","extra":[1]})");
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].name, "settings_updated");
    EXPECT_EQ(host.events[0].payload, (Json{{"configData", merged}}));
    EXPECT_EQ(stored, merged);

    // An empty openAIKey means no key, so the store's entry is deleted rather than set to "".
    runTask(config.applySettings(Json{{"openAIKey", ""}, {"lang", "fr"}, {"theme", "DARK"}}));
    EXPECT_EQ(key(), std::nullopt) << "an empty key deletes the entry";
    EXPECT_EQ((*runTask(config.getAppConfig()))["openAIKey"], nullptr);
}

TEST_F(AppConfigTest, InvalidFile_ShowsTheErrorAtEveryLoadAndASaveWritesOnlyItsChanges)
{
    host.files[file()] = "{broken";
    // Nothing is stored after a failed load, so the next load reads the broken file again and
    // reports again.
    for (int load = 0; load < 2; ++load)
        EXPECT_EQ(runTask(config.getAppConfig()), std::nullopt);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(host.messages[0].kind, vantelo::services::MessageKind::Error);
    EXPECT_EQ(host.messages[0].text, "Error: app.conf does not hold a JSON object");
    EXPECT_TRUE(stored.is_null());

    runTask(config.applySettings(Json{{"openAIKey", "k"}, {"lang", "en"}, {"theme", "LIGHT"}}));
    // stored is still null, so the merge starts from nothing and the broken file's contents are
    // replaced by the changes alone.
    EXPECT_EQ(host.files.at(file()), R"({"lang":"en","theme":"LIGHT"})");
}

TEST_F(AppConfigTest, SaveSettings_ReportsAFailureAndAnswersNothing)
{
    // Makes every write to app.conf fail.
    host.failingWrites.insert(file());
    EXPECT_EQ(runTask(config.saveSettings(Json{{"openAIKey", ""}, {"lang", "en"}, {"theme", "DARK"}})), std::nullopt);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Error");
    // The write fails before emitEvent is reached, so no event goes out.
    EXPECT_TRUE(host.events.empty()) << "nothing is broadcast for a failed save";

    host.failingWrites.clear();
    const auto saved = runTask(config.saveSettings(Json{{"openAIKey", ""}, {"lang", "en"}, {"theme", "DARK"}}));
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["theme"], "DARK");
}

TEST(ThemeBodyClasses, EachThemeGivesTheClassesTheViewsSetAndAnythingElseNone)
{
    // A markup-like theme string, a number, an array and null all give no classes, as well as AUTO
    // and a missing theme.
    const std::vector<std::pair<Json, std::string>> cases{
        {Json{{"theme", "DARK"}}, "theme-dark bp6-dark surfaces-dark"},
        {Json{{"theme", "LIGHT"}}, "theme-light"},
        {Json{{"theme", "AUTO"}}, ""},
        {Json{{"lang", "en"}}, ""},
        {Json{{"theme", "\"><script>alert(1)</script>"}}, ""},
        {Json{{"theme", 1}}, ""},
        {Json::array(), ""},
        {Json(), ""},
    };
    for (const auto& [config, classes] : cases)
        EXPECT_EQ(themeBodyClasses(config), classes) << config.dump();
}
