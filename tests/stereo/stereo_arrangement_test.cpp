// The arrangements the multichannel bundle takes, those it refuses, and what
// it leaves current after a refusal.
#include <gtest/gtest.h>

#include "tests/stereo/stereo_fixture.h"

namespace stereo {
namespace {

// No arrange call comes first, so this reads what a new instance starts with.
TEST(StereoArrangements, StereoIsTheDefault)
{
    Processor p(stereoFactory());
    for (int32_t dir : {kInput, kOutput}) {
        EXPECT_EQ(p.arrangement(dir), kStereo);
        EXPECT_EQ(p.busChannels(dir), 2);
    }
}

// One instance takes the layouts in turn, so each must replace the one before it in both
// directions.
TEST(StereoArrangements, EveryStandardLayoutOfOneToEightChannelsIsTaken)
{
    const SpeakerArrangement all[] = {kMono,   kStereo,  k30Cine, k30Music, k40Cine, k40Music, k50,     k51,
                                      k60Cine, k60Music, k61Cine, k61Music, k70Cine, k70Music, k71Cine, k71Music};
    Processor p(stereoFactory());
    for (SpeakerArrangement a : all) {
        EXPECT_EQ(p.arrange(a, a), kResultOk) << std::hex << a;
        for (int32_t dir : {kInput, kOutput}) {
            EXPECT_EQ(p.arrangement(dir), a);
            // Each speaker is one bit, so the number of bits set is the channel count: 2 for
            // stereo.
            EXPECT_EQ(p.busChannels(dir), __builtin_popcountll(a));
        }
    }
}

// Refused with kResultFalse; the arrangement left current is the supported
// one closest to the input's proposal.
TEST(StereoArrangements, RefusalsLeaveTheClosestSupportedArrangement)
{
    // in and out are what the host proposes; current is what both directions must report after the
    // refusal.
    struct Case {
        const char* what;
        SpeakerArrangement in, out, current;
    };
    // The expected layout follows the input's channel count: 0x3F0 has six bits set and ends at
    // 5.1, while 0xFFF has twelve and ends at a layout of eight. When the proposals differ, the
    // output's has no say.
    const Case cases[] = {
        {"unequal in and out", kStereo, k51, kStereo},
        {"unequal, input 5.1", k51, kStereo, k51},
        {"no speakers", 0, 0, k40Music},  // keeps what was current
        {"twelve channels", 0xFFF, 0xFFF, k71Music},
        {"sixty-four channels", ~SpeakerArrangement{0}, ~SpeakerArrangement{0}, k71Music},
        {"one channel that is not mono (centre)", 0x4, 0x4, kMono},
        {"two channels that are not stereo (L C)", 0x5, 0x5, kStereo},
        {"six channels of no standard layout", 0x3F0, 0x3F0, k51},
    };
    for (const Case& c : cases) {
        Processor p(stereoFactory());
        // Only the case without speakers expects this layout again. Starting from the default
        // stereo instead, the cases that end at stereo would pass even if the refusal changed
        // nothing.
        ASSERT_EQ(p.arrange(k40Music, k40Music), kResultOk);
        EXPECT_EQ(p.arrange(c.in, c.out), kResultFalse) << c.what;
        for (int32_t dir : {kInput, kOutput}) {
            EXPECT_EQ(p.arrangement(dir), c.current) << c.what;
            EXPECT_EQ(p.busChannels(dir), __builtin_popcountll(c.current)) << c.what;
        }
    }
}

TEST(StereoArrangements, BusCountsOtherThanOneEachWayAreRefused)
{
    Processor p(stereoFactory());
    SpeakerArrangement two[2] = {kStereo, kStereo};
    IAudioProcessor* a = p.processor;
    // These three calls are well formed but ask for bus counts the processor does not have, hence
    // kResultFalse. A null array is acceptable as long as its count is 0.
    EXPECT_EQ(a->lpVtbl->setBusArrangements(a, two, 2, two, 2), kResultFalse);
    EXPECT_EQ(a->lpVtbl->setBusArrangements(a, two, 1, nullptr, 0), kResultFalse);
    EXPECT_EQ(a->lpVtbl->setBusArrangements(a, nullptr, 0, nullptr, 0), kResultFalse);
    // A negative count, or a null array with a count above 0, is a malformed call and gets a
    // different code.
    EXPECT_EQ(a->lpVtbl->setBusArrangements(a, two, -1, two, 1), kInvalidArgument);
    EXPECT_EQ(a->lpVtbl->setBusArrangements(a, nullptr, 1, two, 1), kInvalidArgument);
    EXPECT_EQ(p.arrangement(kInput), kStereo);
}

// The mono bundle's rule stays: kMono only.
TEST(StereoArrangements, TheMonoBundleStillTakesMonoOnly)
{
    Processor p(monoFactory());
    EXPECT_EQ(p.arrange(kStereo, kStereo), kResultFalse);
    EXPECT_EQ(p.arrangement(kInput), kMono);
    EXPECT_EQ(p.busChannels(kOutput), 1);
    EXPECT_EQ(p.arrange(kMono, kMono), kResultOk);
}

// Hosts tell classes apart by class ID, so equal IDs would make the two bundles pass for one
// plug-in. Class 0 is the processor and class 1 its controller, and each must differ from its mono
// counterpart.
TEST(StereoArrangements, TheBundleIsAClassOfItsOwn)
{
    PClassInfoW mono{}, multichannel{};
    IPluginFactory3* m = monoFactory();
    IPluginFactory3* s = stereoFactory();
    ASSERT_EQ(m->lpVtbl->getClassInfoUnicode(m, 0, &mono), kResultOk);
    ASSERT_EQ(s->lpVtbl->getClassInfoUnicode(s, 0, &multichannel), kResultOk);
    EXPECT_NE(memcmp(mono.cid, multichannel.cid, sizeof mono.cid), 0);
    const std::u16string name(multichannel.name);
    EXPECT_EQ(name, u"Quarlen 1st-order low shelf example (stereo)");
    PClassInfo controller{};
    ASSERT_EQ(s->lpVtbl->getClassInfo(s, 1, &controller), kResultOk);
    EXPECT_STREQ(controller.name, "Quarlen 1st-order low shelf example (stereo) Controller");
    PClassInfo monoController{};
    ASSERT_EQ(m->lpVtbl->getClassInfo(m, 1, &monoController), kResultOk);
    EXPECT_NE(memcmp(monoController.cid, controller.cid, sizeof controller.cid), 0);
}

}  // namespace
}  // namespace stereo
