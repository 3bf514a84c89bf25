// The 32-hex text of an identifier is its four numbers, whatever the
// platform's byte order; UTF-16 texts come out as UTF-8.
#include <gtest/gtest.h>

#include "vst3/class_data.h"
#include "tools/moduleinfo/cid_text.h"
#include "tools/moduleinfo/module_description.h"
#include "tools/moduleinfo/utf16_text.h"

namespace {

struct CidCase {
    uint32_t l1, l2, l3, l4;
    const char* text;
};

TEST(CidText, IsTheFourNumbersInHex)
{
    // Each number fills eight digits, leading zeros included: 0x46 becomes 00000046. The third row
    // has a different digit in every place of its first two numbers, so swapped bytes would show.
    const CidCase cases[] = {
        {0xF8922925, 0xED124B04, 0xA217ED5B, 0x6EAB377C, "F8922925ED124B04A217ED5B6EAB377C"},
        {0x00000000, 0x00000000, 0xC0000000, 0x00000046, "0000000000000000C000000000000046"},
        {0x01234567, 0x89ABCDEF, 0x10325476, 0x98BADCFE, "0123456789ABCDEF1032547698BADCFE"},
        {0xFFFFFFFF, 0x00FF00FF, 0x80000001, 0x7FFFFFFE, "FFFFFFFF00FF00FF800000017FFFFFFE"},
    };
    for (const CidCase& c : cases)
        EXPECT_EQ(moduleinfo::cidText(makeTuid(c.l1, c.l2, c.l3, c.l4).bytes), c.text);
}

TEST(CidText, OfTheTwoClasses)
{
    // The expected texts are written out, not derived, so a changed identifier fails here.
    EXPECT_EQ(moduleinfo::cidText(dataPluginCID.bytes), "F8922925ED124B04A217ED5B6EAB377C");
    EXPECT_EQ(moduleinfo::cidText(dataControllerCID.bytes), "034F73BAFF314F949192EEB4E2B98077");
}

TEST(Utf16Text, EncodesEveryPlaneAndReplacesLoneSurrogates)
{
    // 0xD83D and 0xDE00 pair up to U+1F600, four bytes in UTF-8. The unpaired 0xDC00 and 0xD800
    // each become U+FFFD, the bytes EF BF BD. The zero ends the text before the limit of 16, which
    // is longer than the array.
    const char16_t text[] = {u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00, 0xDC00, u'z', 0xD800, 0};
    EXPECT_EQ(moduleinfo::utf16ToUtf8(text, 16), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBDz\xEF\xBF\xBD");
    EXPECT_EQ(moduleinfo::utf16ToUtf8(text, 3), "A\xC3\xA9\xE2\x82\xAC") << "stops at the field's end";
    // Four units include 0xD83D but not its partner, so it counts as unpaired.
    EXPECT_EQ(moduleinfo::utf16ToUtf8(text, 4), "A\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBD") << "a pair cut by the end";
}

TEST(SubCategories, SplitAtBarsWithoutEmptyItems)
{
    EXPECT_EQ(moduleinfo::splitSubCategories("Fx|Filter"), (std::vector<std::string>{"Fx", "Filter"}));
    EXPECT_EQ(moduleinfo::splitSubCategories("Fx"), (std::vector<std::string>{"Fx"}));
    EXPECT_EQ(moduleinfo::splitSubCategories(""), std::vector<std::string>{});
    // Bars at the start, at the end and side by side add no items.
    EXPECT_EQ(moduleinfo::splitSubCategories("|Fx||EQ|"), (std::vector<std::string>{"Fx", "EQ"}));
}

}  // namespace
