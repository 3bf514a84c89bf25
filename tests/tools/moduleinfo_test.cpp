// moduleinfo.json: the file the build puts into the bundle and the one the
// `moduleinfo` command makes from the loaded factory are the same, follow the
// format hosts parse, and name the factory's two classes by their identifiers.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include <nlohmann/json.hpp>

#include "tests/tools/tool_run.h"

namespace {

using Json = nlohmann::json;

std::string builtFile()
{
    return tooltest::fileBytes(tooltest::bundle() + "/Contents/Resources/moduleinfo.json");
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
// function that returns a string. After a failure the caller still gets whatever was printed.
std::string commandOutput()
{
    const tooltest::ToolRun run = tooltest::runTool({"moduleinfo", tooltest::bundle()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

// Four words of eight hex digits make 32 characters, and the 33rd holds the terminator. %08X pads
// with zeros, so 0x034F73BA gives 034F73BA and the text keeps its fixed length.
std::string cidText(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4)
{
    char text[33];
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X", l1, l2, l3, l4);
    return text;
}

// The keys the format allows; anything else makes a host reject the file.
void expectOnlyKeys(const Json& object, const std::set<std::string>& required, const std::set<std::string>& optional,
                    const std::string& where)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(object.is_object()) << where;
    // Two passes, since neither finds the other's fault: the first reports required keys that are
    // absent, the second keys that are in neither set.
    for (const std::string& key : required)
        EXPECT_TRUE(object.contains(key)) << where << " lacks \"" << key << "\"";
    for (const auto& [key, value] : object.items())
        EXPECT_TRUE(required.count(key) || optional.count(key)) << where << " has unknown key \"" << key << "\"";
}

TEST(ModuleInfo, TheBuiltFileEqualsWhatTheLoadedFactoryDescribes)
{
    const std::string built = builtFile();
    // Without this check an empty file and a command that printed nothing would compare as equal.
    ASSERT_FALSE(built.empty()) << "no Contents/Resources/moduleinfo.json in " << tooltest::bundle();
    // Compares the text and not the parsed JSON, so key order, indentation and the final newline
    // must match as well.
    EXPECT_EQ(built, commandOutput());
}

TEST(ModuleInfo, FollowsTheFormat)
{
    const Json json = Json::parse(builtFile());
    expectOnlyKeys(json, {"Name", "Version", "Factory Info", "Classes"}, {"Compatibility"}, "the file");
    expectOnlyKeys(json["Factory Info"], {"Vendor", "URL", "E-Mail", "Flags"}, {}, "Factory Info");
    const Json& flags = json["Factory Info"]["Flags"];
    // Nothing is required here, so an empty Flags object passes; a flag that is present must be a
    // true boolean, not 0 or 1.
    expectOnlyKeys(flags, {}, {"Unicode", "Classes Discardable", "Component Non Discardable"}, "Flags");
    for (const auto& [key, value] : flags.items())
        EXPECT_TRUE(value.is_boolean()) << key;
    for (const Json& c : json["Classes"]) {
        expectOnlyKeys(c, {"CID", "Category", "Name", "Vendor", "Version", "SDKVersion", "Class Flags", "Cardinality"},
                       {"Sub Categories", "Snapshots"}, "a class");
        const std::string cid = c["CID"];
        // Exactly 32 upper-case hex digits: no braces, no dashes, no lower case.
        EXPECT_EQ(cid.size(), 32u);
        EXPECT_EQ(cid.find_first_not_of("0123456789ABCDEF"), std::string::npos) << cid;
        // The parser stores a whole number without a minus sign as unsigned, so -1 or 1.0 fails
        // here. The check on Cardinality is looser and accepts negative integers too.
        EXPECT_TRUE(c["Class Flags"].is_number_unsigned());
        EXPECT_TRUE(c["Cardinality"].is_number_integer());
    }
}

TEST(ModuleInfo, NamesTheTwoClassesWithTheirIdentifiersAndVersions)
{
    const Json json = Json::parse(builtFile());
    EXPECT_EQ(json["Name"], "shelvix");
    EXPECT_EQ(json["Version"], "1.3.0.1");
    EXPECT_EQ(json["Factory Info"]["Vendor"], "Velkaran");
    EXPECT_EQ(json["Factory Info"]["Flags"]["Unicode"], true);
    // Stops the test here if the count is wrong, because the lines below index entries 0 and 1.
    ASSERT_EQ(json["Classes"].size(), 2u);

    // The order is part of what is tested: the processor comes first and the controller second.
    const Json& processor = json["Classes"][0];
    EXPECT_EQ(processor["CID"], cidText(0xF8922925, 0xED124B04, 0xA217ED5B, 0x6EAB377C));
    EXPECT_EQ(processor["Category"], "Audio Module Class");
    EXPECT_EQ(processor["Name"], "Quarlen 1st-order low shelf example");
    EXPECT_EQ(processor["Vendor"], "Velkaran");
    EXPECT_EQ(processor["Version"], "1.3.0.1");
    EXPECT_EQ(processor["SDKVersion"], "VST 3.7.12");
    EXPECT_EQ(processor["Sub Categories"], Json::array({"Fx", "Filter"}));
    EXPECT_EQ(processor["Class Flags"], 1);
    // The largest signed 32-bit integer, 2^31 - 1.
    EXPECT_EQ(processor["Cardinality"], 2147483647);

    const Json& controller = json["Classes"][1];
    EXPECT_EQ(controller["CID"], cidText(0x034F73BA, 0xFF314F94, 0x9192EEB4, 0xE2B98077));
    EXPECT_EQ(controller["Category"], "Component Controller Class");
    EXPECT_EQ(controller["Name"], "Quarlen 1st-order low shelf example Controller");
    EXPECT_EQ(controller["Version"], "1.3.0.1");
    EXPECT_EQ(controller["SDKVersion"], "VST 3.7.12");
    // The key must be absent altogether; an empty array would fail.
    EXPECT_FALSE(controller.contains("Sub Categories"));
    EXPECT_EQ(controller["Class Flags"], 0);
}

TEST(ModuleInfo, TheCommandWritesTheSameIntoAFile)
{
    tooltest::ScratchFolder folder;
    const tooltest::ToolRun run = tooltest::runTool({"moduleinfo", tooltest::bundle(), "-o", folder / "m.json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // With -o the file must hold the same bytes as the built one, so the option may add or drop
    // nothing, not even a newline.
    EXPECT_EQ(tooltest::fileBytes(folder / "m.json"), builtFile());
}

}  // namespace
