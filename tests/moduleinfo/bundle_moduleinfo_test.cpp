// The bundle's Contents/Resources/moduleinfo.json lists the classes the
// loaded factory creates, under the same identifiers, names and versions.
// The file is written on the build machine for every target platform; here
// it meets the module of the platform it was made for.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/text.h"
#include "tests/support/bundle.h"
#include "tools/moduleinfo/cid_text.h"
#include "tools/moduleinfo/utf16_text.h"

namespace {

std::string moduleInfoText()
{
    std::ifstream file(test::bundlePath() + "/Contents/Resources/moduleinfo.json", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The string values of a key, in the order they appear (the file's strings
// hold no escapes).
std::vector<std::string> valuesOf(const std::string& json, const std::string& key)
{
    std::vector<std::string> values;
    const std::string start = "\"" + key + "\": \"";
    for (size_t at = json.find(start); at != std::string::npos; at = json.find(start, at + 1)) {
        const size_t begin = at + start.size();
        values.push_back(json.substr(begin, json.find('"', begin) - begin));
    }
    return values;
}

TEST(BundleModuleInfo, ListsEveryFactoryClassUnderItsIdentifier)
{
    const std::string json = moduleInfoText();
    ASSERT_FALSE(json.empty()) << "no moduleinfo.json in " << test::bundlePath();
    IPluginFactory3* factory = test::factory();
    const int32_t count = factory->lpVtbl->countClasses(factory);
    const std::vector<std::string> cids = valuesOf(json, "CID");
    const std::vector<std::string> categories = valuesOf(json, "Category");
    const std::vector<std::string> versions = valuesOf(json, "Version");  // the module's first
    const std::vector<std::string> sdkVersions = valuesOf(json, "SDKVersion");
    std::vector<std::string> names = valuesOf(json, "Name");
    ASSERT_EQ(cids.size(), static_cast<size_t>(count));
    ASSERT_EQ(names.size(), static_cast<size_t>(count) + 1);
    ASSERT_EQ(versions.size(), static_cast<size_t>(count) + 1);
    // The module's name is the bundle's: shelvix, or shelvix-stereo.
    std::string bundle = test::bundlePath();
    while (!bundle.empty() && (bundle.back() == '/' || bundle.back() == '\\'))
        bundle.pop_back();
    const size_t slash = bundle.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    EXPECT_EQ(names[0] + ".vst3", folder);
    for (int32_t i = 0; i < count; ++i) {
        PClassInfoW info{};
        ASSERT_EQ(factory->lpVtbl->getClassInfoUnicode(factory, i, &info), kResultOk);
        const size_t k = static_cast<size_t>(i);
        EXPECT_EQ(cids[k], moduleinfo::cidText(info.cid)) << "class " << i;
        EXPECT_EQ(categories[k], moduleinfo::text8(info.category));
        EXPECT_EQ(names[k + 1], moduleinfo::utf16ToUtf8(info.name));
        EXPECT_EQ(versions[k + 1], moduleinfo::utf16ToUtf8(info.version));
        EXPECT_EQ(sdkVersions[k], moduleinfo::utf16ToUtf8(info.sdkVersion));
    }
    // Fixed for ever: saved projects name them.
    const bool stereo = folder == "shelvix-stereo.vst3";
    EXPECT_EQ(cids[0], stereo ? "5B0E61C48D2A4F73B6E9317A40C2D95E" : "F8922925ED124B04A217ED5B6EAB377C");
    EXPECT_EQ(cids[1], stereo ? "C71A38F0264B4E1D9F53A8B21D7E640B" : "034F73BAFF314F949192EEB4E2B98077");
}

}  // namespace
