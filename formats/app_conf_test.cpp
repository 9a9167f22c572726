/*
 * Checks the app.conf helpers against exact text: the default configuration, the file text without
 * the key, merging in member order, refusal of text that is no JSON object, and the output-folder
 * fallback.
 */
#include "formats/app_conf.h"

#include <gtest/gtest.h>

using namespace vantelo::formats;

TEST(AppConf, Defaults_AreTheVantoloFolderEnglishAndAuto)
{
    // The Videos folder arrives with its trailing separator, so "Vantelo" is appended directly;
    // each backslash then appears doubled in the JSON text.
    EXPECT_EQ(appConfText(defaultAppConfig("C:\\Users\\u\\Videos\\")),
        R"({"outputDir":"C:\\Users\\u\\Videos\\Vantelo","lang":"en","theme":"AUTO"})");
}

TEST(AppConf, FileText_LeavesTheKeyOutAndKeepsExtraMembersInOrder)
{
    const Json config
        = parseAppConf(R"({"outputDir":"/v/Vantelo","openAIKey":"sk-1","lang":"de","theme":"DARK","extra":[1]})");
    EXPECT_EQ(appConfText(config), R"({"outputDir":"/v/Vantelo","lang":"de","theme":"DARK","extra":[1]})");
}

TEST(AppConf, Merge_KeepsOrderAndAppendsNewMembers)
{
    // openAIKey is null in current but keeps its place after extra; lang, theme and openAIKey are
    // overwritten in place and added is appended last.
    const Json current = Json::parse(R"({"outputDir":"/v","lang":"en","theme":"AUTO","extra":1,"openAIKey":null})");
    const Json changes = Json::parse(R"({"openAIKey":"k","lang":"fr","theme":"DARK","added":true})");
    EXPECT_EQ(jsonText(mergedAppConfig(current, changes)),
        R"({"outputDir":"/v","lang":"fr","theme":"DARK","extra":1,"openAIKey":"k","added":true})");
    // A null current has no members, so the result is the changes in their own order.
    EXPECT_EQ(jsonText(mergedAppConfig(Json(), Json::parse(R"({"openAIKey":"","lang":"en","theme":"LIGHT"})"))),
        R"({"openAIKey":"","lang":"en","theme":"LIGHT"})");
}

TEST(AppConf, BadFiles_AreRefused)
{
    EXPECT_THROW(parseAppConf("{not json"), std::invalid_argument);
    EXPECT_THROW(parseAppConf("[1,2]"), std::invalid_argument);
    EXPECT_THROW(parseAppConf(""), std::invalid_argument);
}

TEST(AppConf, OutputFolder_IsTheConfiguredTextOrTheVideosVantelo)
{
    // Only a non-empty text outputDir is used; an empty text, a number, a missing member and a
    // null config all fall back to the Videos folder's Vantelo.
    const std::vector<std::pair<Json, std::string>> cases{
        {Json::parse(R"({"outputDir":"/clips"})"), "/clips"},
        {Json::parse(R"({"outputDir":""})"), "/home/u/Videos/Vantelo"},
        {Json::parse(R"({"outputDir":7})"), "/home/u/Videos/Vantelo"},
        {Json::parse(R"({"lang":"en"})"), "/home/u/Videos/Vantelo"},
        {Json(), "/home/u/Videos/Vantelo"},
    };
    for (const auto& [config, folder] : cases)
        EXPECT_EQ(outputFolder(config, "/home/u/Videos/"), folder) << config.dump();
}
