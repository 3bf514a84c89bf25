// The params extension as a host's generic editor reads it: the two
// parameters' infos, and texts that are the VST 3 controller's, both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "host/text.h"
#include "tests/clap/clap_module.h"
#include "tests/support/bundle.h"
#include "tests/support/exact_numbers.h"

namespace claptest {
namespace {

// The VST 3 controller's text of a plain value, and its reading of a text.
struct Vst3Texts {
    std::unique_ptr<host::PluginInstance> vst3 = test::instance();
    // The pointer is borrowed from the instance and is declared second because members initialise
    // in declaration order: vst3 must exist when c reads it.
    IEditController* c = vst3->controller;

    // The controller formats normalized values only, so the plain one is converted first; a
    // difference in the text can come from that conversion as well as from the formatting.
    std::string show(clap_id id, double plain)
    {
        String128 text{};
        c->lpVtbl->getParamStringByValue(c, id, vst3->plainToNormalized(id, plain), text);
        return host::toUtf8(text);
    }
    // The plain value of a text as the controller reads it, clamped into the
    // range (a CLAP value never lies outside it; the controller's need not).
    double read(clap_id id, const std::string& typed)
    {
        String128 text{};
        host::toString128(typed, text);
        double normalized = 0;
        c->lpVtbl->getParamValueByString(c, id, text, &normalized);
        // The row's bounds are plain values, so the reading is turned back into plain units before
        // it is clamped: with a maximum of 20, a typed "50" read as 50 ends at 20.
        const ParameterRow& row = parameterRows[parameterIndexById(id)];
        return std::clamp(c->lpVtbl->normalizedParamToPlain(c, id, normalized), row.min, row.max);
    }
};

TEST(ClapParams, TwoAutomatableParametersWithTheVst3BuildsRanges)
{
    Session s;
    ASSERT_EQ(s.instance->paramCount(), 2u);
    const auto cutoff = s.instance->paramInfo(0), gain = s.instance->paramInfo(1);
    ASSERT_TRUE(cutoff && gain);
    EXPECT_EQ(cutoff->id, cutoffId);
    EXPECT_STREQ(cutoff->name, "Cutoff");
    EXPECT_STREQ(cutoff->module, "");
    EXPECT_EQ(cutoff->flags & CLAP_PARAM_IS_AUTOMATABLE, CLAP_PARAM_IS_AUTOMATABLE);
    EXPECT_EQ(cutoff->flags & (CLAP_PARAM_IS_READONLY | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_HIDDEN), 0u);
    // Cutoff moves as its position on the logarithmic scale, as in the VST 3 build.
    EXPECT_EQ(cutoff->min_value, 0.0);
    EXPECT_EQ(cutoff->max_value, 1.0);
    EXPECT_EQ(cutoff->default_value, parameterRows[0].defNormalized);
    EXPECT_EQ(gain->id, gainId);
    EXPECT_STREQ(gain->name, "Gain");
    EXPECT_EQ(gain->flags & CLAP_PARAM_IS_AUTOMATABLE, CLAP_PARAM_IS_AUTOMATABLE);
    EXPECT_EQ(gain->min_value, -20.0);
    EXPECT_EQ(gain->max_value, 20.0);
    EXPECT_EQ(gain->default_value, 0.0);
    // Index 2 is the first past the end; 0xFFFFFFFF would turn into -1 if the index were handled
    // as a signed 32-bit number.
    EXPECT_FALSE(s.instance->paramInfo(2));
    EXPECT_FALSE(s.instance->paramInfo(0xFFFFFFFF));
    EXPECT_EQ(s.instance->paramValue(cutoffId), cutoff->default_value);
    EXPECT_EQ(s.instance->paramValue(gainId), 0.0);
    EXPECT_FALSE(s.instance->paramValue(0x12345678));
}

TEST(ClapParams, TextsOfValuesAreTheVst3Controllers)
{
    Session s;
    Vst3Texts vst3;
    const struct {
        clap_id id;
        double plain;
    } cases[] = {
        {gainId, -3.5},
        {gainId, 0},
        {gainId, -20},
        {gainId, 20},
        {gainId, -0.39999999999999},
        {gainId, 10},
        {gainId, 1e-9},
        {cutoffId, 20},
        {cutoffId, 632.4555320336759},
        {cutoffId, 1000},
        {cutoffId, 20000},
        {cutoffId, 55.5},
        {cutoffId, 12345.678},
    };
    // valueToText gives an optional, which compares unequal to a string when empty, so a refused
    // value fails here as well as a wrong text.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.plain);
        EXPECT_EQ(s.instance->valueToText(c.id, eventValue(c.id, c.plain)), vst3.show(c.id, c.plain));
    }
    // Positions go to the module unchanged, while the controller's side turns them into Hz and
    // show() turns them back. On a logarithmic scale from 20 to 20000 Hz, 0.5 is sqrt(20 * 20000)
    // = 632.46 Hz and 0.5663 is ln(50) / ln(1000), which is 1000 Hz.
    for (double position : {0.0, 0.25, 0.5, 0.5663233347786729, 0.75, 1.0}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(s.instance->valueToText(cutoffId, position),
                  vst3.show(cutoffId, vst3.c->lpVtbl->normalizedParamToPlain(vst3.c, cutoffId, position)));
    }
    EXPECT_FALSE(s.instance->valueToText(0x12345678, 1));
}

TEST(ClapParams, TypedTextsReadAsTheVst3ControllerReadsThem)
{
    Session s;
    Vst3Texts vst3;
    // No expected numbers are listed: the controller's reading is the reference, for odd forms
    // such as "1,5" and "1000 Hz" as well as for plain numbers.
    const struct {
        clap_id id;
        const char* text;
    } cases[] = {
        {gainId, "-3.5"},    {gainId, "-3.50"},  {gainId, "50"},        {gainId, "-0"},
        {gainId, "1,5"},     {gainId, "1e3"},    {gainId, "5."},        {gainId, "0.3"},
        {gainId, "-25"},     {cutoffId, "1000"}, {cutoffId, "1000 Hz"}, {cutoffId, "20"},
        {cutoffId, "20000"}, {cutoffId, "5"},    {cutoffId, "99999"},   {cutoffId, "440.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The two readings are compared as texts because their units differ for cutoff: the module
        // answers with a position from 0 to 1, read() with Hz.
        const auto value = s.instance->textToValue(c.id, c.text);
        ASSERT_TRUE(value);
        // The value read shows as the controller's text of what it read.
        EXPECT_EQ(s.instance->valueToText(c.id, *value), vst3.show(c.id, vst3.read(c.id, c.text)));
    }
}

// The VST 3 controller reads ".5" as 0.5, and so does the module.
TEST(ClapParams, ATextStartingWithAPointIsANumberAsForTheVst3Controller)
{
    Session s;
    Vst3Texts vst3;
    for (const char* text : {".5", "-.5"}) {
        SCOPED_TRACE(text);
        const auto value = s.instance->textToValue(gainId, text);
        ASSERT_TRUE(value);
        EXPECT_EQ(s.instance->valueToText(gainId, *value), vst3.show(gainId, vst3.read(gainId, text)));
    }
}

TEST(ClapParams, TextsThatAreNoNumberAreRefused)
{
    Session s;
    // strtod would skip the space in " 5" and take the sign in "+5", so a module that relied on it
    // alone would fail here.
    for (const char* text : {"", "abc", "-", "+5", " 5", "."}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(s.instance->textToValue(gainId, text));
        EXPECT_FALSE(s.instance->textToValue(cutoffId, text));
    }
    EXPECT_FALSE(s.instance->textToValue(0x12345678, "5"));
}

TEST(ClapParams, ATextStaysWithinTheCapacityAndIsTerminated)
{
    Session s;
    const std::string full = *s.instance->valueToText(cutoffId, 1.0);  // "19999.99"
    // The 8 characters need 9 bytes with the terminator, so capacities 0 to 10 cover no room at
    // all, the sizes that are too short, the exact fit and one spare byte.
    for (uint32_t capacity = 0; capacity <= full.size() + 2; ++capacity) {
        SCOPED_TRACE(capacity);
        char buffer[64];
        std::memset(buffer, 'g', sizeof buffer);
        const clap_plugin* p = s.instance->plugin;
        const bool written = s.instance->params->value_to_text(p, cutoffId, 1.0, buffer, capacity);
        // Checked after a refusal too; the 'g' fill makes a stray digit or terminator visible.
        for (size_t i = capacity; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 'g') << "written past the capacity at " << i;
        // A short buffer may be refused or get a cut text. The terminator is asserted first, since
        // strlen would otherwise read past the capacity.
        if (written) {
            ASSERT_NE(std::memchr(buffer, '\0', capacity), nullptr);
            EXPECT_EQ(full.compare(0, std::strlen(buffer), buffer), 0) << "a prefix of the text";
        }
        if (capacity > full.size()) {
            EXPECT_TRUE(written);
            EXPECT_EQ(std::string(buffer), full);
        }
    }
}

}  // namespace
}  // namespace claptest
