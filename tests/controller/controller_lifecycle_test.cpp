// The controller's life as a host drives it, the parameter catalogue it
// reports, its fixed answers and the component handler it holds.
#include "tests/controller/controller_fixture.h"

namespace ctl {
namespace {

TEST(ControllerLife, ValuesAreTheDefaultsBeforeInitialize)
{
    auto* c = test::create<IEditController>(test::controllerCid(), Steinberg_Vst_IEditController_iid);
    ASSERT_NE(c, nullptr);
    for (const ParameterRow& row : parameterRows)
        EXPECT_TRUE(sameBits(c->lpVtbl->getParamNormalized(c, row.id), row.defNormalized)) << row.title;
    EXPECT_EQ(c->lpVtbl->release(c), 0u);
}

TEST_F(ControllerTest, InitializeOnceUntilTerminateThenAgainWithTheDefaults)
{
    host::HostContext other;
    EXPECT_EQ(c->lpVtbl->initialize(c, &other), kResultFalse);
    moveOffDefaults();
    EXPECT_EQ(c->lpVtbl->initialize(c, &context), kResultFalse);
    expectUnchanged();  // a refused initialize resets nothing

    EXPECT_EQ(c->lpVtbl->terminate(c), kResultOk);
    expectUnchanged();  // terminate keeps the values
    EXPECT_EQ(c->lpVtbl->initialize(c, &other), kResultOk);
    for (const ParameterRow& row : parameterRows)
        EXPECT_TRUE(sameBits(normalized(row.id), row.defNormalized)) << row.title;
    EXPECT_EQ(c->lpVtbl->initialize(c, &context), kResultFalse);
    EXPECT_EQ(other.queries, 0);
}

TEST_F(ControllerTest, InitializeWithoutContextLeavesItUninitialized)
{
    ASSERT_EQ(c->lpVtbl->terminate(c), kResultOk);
    moveOffDefaults();
    EXPECT_EQ(c->lpVtbl->initialize(c, nullptr), kResultOk);
    EXPECT_TRUE(sameBits(normalized(gain), 0.5));  // the defaults are set all the same
    EXPECT_EQ(c->lpVtbl->initialize(c, &context), kResultOk);
}

// The expected record, every unit of every text included.
ParameterInfo expectedInfo(const ParameterRow& row)
{
    ParameterInfo info;
    std::memset(&info, 0, sizeof info);
    info.id = row.id;
    host::toString128(row.title, info.title);
    host::toString128(row.shortTitle, info.shortTitle);
    host::toString128(row.units, info.units);
    info.stepCount = 0;
    info.defaultNormalizedValue = row.defNormalized;
    info.unitId = kRootUnitId;
    info.flags = kCanAutomate;
    return info;
}

void expectSameUnits(const String128& got, const String128& want, const char* field)
{
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(got[i], want[i]) << field << " unit " << i;
}

TEST_F(ControllerTest, ParameterInfoIsTheCatalogueRecord)
{
    ASSERT_EQ(c->lpVtbl->getParameterCount(c), static_cast<int32_t>(parameterCount));
    for (int32_t index = 0; index < static_cast<int32_t>(parameterCount); ++index) {
        SCOPED_TRACE(index);
        const ParameterInfo want = expectedInfo(parameterRows[index]);
        ParameterInfo got;
        std::memset(&got, 0xA5, sizeof got);  // any field left unwritten shows
        ASSERT_EQ(c->lpVtbl->getParameterInfo(c, index, &got), kResultOk);
        EXPECT_EQ(got.id, want.id);
        expectSameUnits(got.title, want.title, "title");
        expectSameUnits(got.shortTitle, want.shortTitle, "shortTitle");
        expectSameUnits(got.units, want.units, "units");
        EXPECT_EQ(got.stepCount, 0);
        EXPECT_TRUE(sameBits(got.defaultNormalizedValue, want.defaultNormalizedValue));
        EXPECT_EQ(got.unitId, kRootUnitId);
        EXPECT_EQ(got.flags, kCanAutomate);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);  // the record has no padding
        // The advertised default is where initialize puts the controller's value.
        EXPECT_TRUE(sameBits(normalized(got.id), got.defaultNormalizedValue));
    }
}

TEST_F(ControllerTest, ParameterInfoRefusesOtherIndicesAndLeavesTheRecord)
{
    constexpr int32_t count = static_cast<int32_t>(parameterCount);
    for (int32_t index : {count, count + 1, -1, INT32_MIN, INT32_MAX}) {
        ParameterInfo info, untouched;
        std::memset(&info, 0x5A, sizeof info);
        untouched = info;
        EXPECT_EQ(c->lpVtbl->getParameterInfo(c, index, &info), kResultFalse) << index;
        EXPECT_EQ(std::memcmp(&info, &untouched, sizeof info), 0) << index;
    }
}

TEST_F(ControllerTest, HasNoStateViewOrMidiAssignmentOfItsOwn)
{
    host::MemoryStream stream(stateBytes(500, 6));
    EXPECT_EQ(c->lpVtbl->setState(c, &stream), kNotImplemented);
    EXPECT_EQ(c->lpVtbl->getState(c, &stream), kNotImplemented);
    EXPECT_EQ(stream.reads + stream.writes, 0);
    EXPECT_TRUE(sameBits(normalized(gain), 0.5));

    for (const char* name : {"editor", "", "anything", static_cast<const char*>(nullptr)})
        EXPECT_EQ(c->lpVtbl->createView(c, name), nullptr);

    auto* midi = test::query<IMidiMapping>(c, Steinberg_Vst_IMidiMapping_iid);
    ASSERT_NE(midi, nullptr);
    struct Ask {
        int32_t bus;
        int16_t channel, controllerNumber;
    };
    for (Ask ask : {Ask{0, 0, 0}, Ask{0, 0, 7}, Ask{0, 15, 127}, Ask{-1, -1, -1}, Ask{5, 3, 129}}) {
        ParamID id = 0xDEADBEEF;
        EXPECT_EQ(midi->lpVtbl->getMidiControllerAssignment(midi, ask.bus, ask.channel, ask.controllerNumber, &id),
                  kInvalidArgument);
        EXPECT_EQ(id, 0xDEADBEEFu);
    }
    midi->lpVtbl->release(midi);
}

// Each step: the handler to set, then the counts both handlers should show.
TEST_F(ControllerTest, ComponentHandlerHoldsOneReferenceWhileSet)
{
    host::CountingHandler h, g;
    struct Step {
        IComponentHandler* handler;
        int hAddRefs, hReleases, gAddRefs, gReleases;
    };
    const Step steps[] = {
        {&h, 1, 0, 0, 0},      {&h, 1, 0, 0, 0},       // the same one again: no change
        {&g, 1, 1, 1, 0},                              // replacing gives the old one back
        {nullptr, 1, 1, 1, 1}, {nullptr, 1, 1, 1, 1},  // null while none is held
        {&h, 2, 1, 1, 1},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(c->lpVtbl->setComponentHandler(c, step.handler), kResultOk);
        EXPECT_EQ(h.addRefs, step.hAddRefs);
        EXPECT_EQ(h.releases, step.hReleases);
        EXPECT_EQ(g.addRefs, step.gAddRefs);
        EXPECT_EQ(g.releases, step.gReleases);
    }
    // Terminate keeps the reference; the last release gives it back, so that a
    // host which never clears the handler does not leak it. Nothing else is called.
    c->lpVtbl->terminate(c);
    EXPECT_EQ(h.releases, 1);
    EXPECT_EQ(c->lpVtbl->release(c), 0u);
    c = nullptr;
    EXPECT_EQ(h.releases, 2);
    EXPECT_EQ(h.addRefs, 2);
    EXPECT_EQ(g.releases, 1);
    EXPECT_EQ(h.edits + g.edits, 0);
}

}  // namespace
}  // namespace ctl
