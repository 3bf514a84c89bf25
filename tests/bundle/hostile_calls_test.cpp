// Null pointers from a careless host, through every operation of the factory,
// the processor and the controller that reads from or writes to a pointer:
// each is answered without a crash, and whatever record the call did pass
// keeps its bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "host/host_objects.h"
#include "metadata/parameters.h"
#include "tests/support/bundle.h"

namespace {

// A known id, so that a refusal in the table comes from the null pointer beside it and not from an
// unknown parameter.
constexpr ParamID gain = dataGainParameterId;

// A record filled with a pattern: intact() tells whether anything wrote to it.
template<typename Record> struct Patterned {
    // Filled and compared as raw bytes, padding included, so this suits plain data records and
    // pointers, not types whose constructors set up state that the fill would destroy.
    Record record;
    Patterned() { memset(&record, 0xA5, sizeof record); }
    bool intact() const
    {
        // Read as unsigned because a plain char may be signed: the byte 0xA5 would then read as
        // -91 and never equal 0xA5, which is 165.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
        for (size_t i = 0; i < sizeof record; ++i)
            if (bytes[i] != 0xA5)
                return false;
        return true;
    }
};

// One row of the table of calls. The call is stored as a function, so that it runs in the checking
// loop, where a wrong result can be reported under the row's name.
struct HostileCall {
    std::string call;
    std::function<tresult()> make;
    tresult expected;
    // A row that passes no record to watch leaves this out and gets the check that always holds.
    std::function<bool()> untouched = [] { return true; };  // the records the call did pass
};

// Gives each test its own initialized processor and controller, so what a call does to them cannot
// reach another test.
class HostileCalls : public testing::Test {
protected:
    void SetUp() override
    {
        component = test::create<IComponent>(test::processorCid(), Steinberg_Vst_IComponent_iid);
        ASSERT_NE(component, nullptr);
        ASSERT_EQ(component->lpVtbl->initialize(component, &context), kResultOk);
        // The audio interface comes from a query on the same component and holds a reference of
        // its own, which TearDown has to give back.
        audio = test::query<IAudioProcessor>(component, Steinberg_Vst_IAudioProcessor_iid);
        ASSERT_NE(audio, nullptr);
        controller = test::create<IEditController>(test::controllerCid(), Steinberg_Vst_IEditController_iid);
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->lpVtbl->initialize(controller, &context), kResultOk);
    }
    void TearDown() override
    {
        // Released before the component, whose own release is then expected to return 0: a higher
        // count would mean that a refused call had kept a reference.
        audio->lpVtbl->release(audio);
        component->lpVtbl->terminate(component);
        EXPECT_EQ(component->lpVtbl->release(component), 0u);
        controller->lpVtbl->terminate(controller);
        EXPECT_EQ(controller->lpVtbl->release(controller), 0u);
    }

    // A fixture member, so it outlives both objects: TearDown terminates and releases them before
    // the members are destroyed.
    host::HostContext context;
    IComponent* component = nullptr;
    IAudioProcessor* audio = nullptr;
    IEditController* controller = nullptr;
};

TEST_F(HostileCalls, NullPointersAreRefusedAndNothingIsWritten)
{
    IPluginFactory3* f = test::factory();
    IComponent* p = component;
    IAudioProcessor* a = audio;
    IEditController* c = controller;
    const char* cid = test::processorCid();
    // The factory does not answer to this interface. Its first row still expects kInvalidArgument
    // rather than kNoInterface, so the null out pointer has to be noticed before the identifier is
    // looked up.
    const char* iid = Steinberg_Vst_IComponent_iid.bytes;
    Patterned<RoutingInfo> routing;
    Patterned<double> value;
    // Starts as a non-null pattern, so a null found in it later must have been written by the
    // call.
    Patterned<void*> obj;
    SpeakerArrangement mono = kMono;
    // Readable text, which leaves the null value pointer as the only reason to refuse the row that
    // uses it.
    String128 text = u"1.5";

    // The functions capture the locals by reference and run only in the loop below. Arguments that
    // are not null are valid for their call, apart from the factory query noted above. The
    // expected code depends on the call: the state calls and getControllerClassId answer
    // kResultFalse, the others kInvalidArgument.
    const HostileCall calls[] = {
        {"factory queryInterface, no out pointer", [&] { return f->lpVtbl->queryInterface(f, iid, nullptr); },
         kInvalidArgument},
        {"factory getFactoryInfo", [&] { return f->lpVtbl->getFactoryInfo(f, nullptr); }, kInvalidArgument},
        {"factory getClassInfo", [&] { return f->lpVtbl->getClassInfo(f, 0, nullptr); }, kInvalidArgument},
        {"factory getClassInfo2", [&] { return f->lpVtbl->getClassInfo2(f, 1, nullptr); }, kInvalidArgument},
        {"factory getClassInfoUnicode", [&] { return f->lpVtbl->getClassInfoUnicode(f, 0, nullptr); },
         kInvalidArgument},
        {"createInstance, no out pointer", [&] { return f->lpVtbl->createInstance(f, cid, iid, nullptr); },
         kInvalidArgument},
        {"processor queryInterface, no out pointer", [&] { return p->lpVtbl->queryInterface(p, iid, nullptr); },
         kInvalidArgument},
        {"processor getBusInfo", [&] { return p->lpVtbl->getBusInfo(p, kAudio, kInput, 0, nullptr); },
         kInvalidArgument},
        {"processor getRoutingInfo, both null", [&] { return p->lpVtbl->getRoutingInfo(p, nullptr, nullptr); },
         kInvalidArgument},
        {"processor getRoutingInfo, no output record",
         [&] { return p->lpVtbl->getRoutingInfo(p, &routing.record, nullptr); }, kInvalidArgument,
         [&] { return routing.intact(); }},
        {"processor getControllerClassId", [&] { return p->lpVtbl->getControllerClassId(p, nullptr); }, kResultFalse},
        {"processor setState", [&] { return p->lpVtbl->setState(p, nullptr); }, kResultFalse},
        {"processor getState", [&] { return p->lpVtbl->getState(p, nullptr); }, kResultFalse},
        {"setBusArrangements, null arrays and counts of 1",
         [&] { return a->lpVtbl->setBusArrangements(a, nullptr, 1, nullptr, 1); }, kInvalidArgument},
        {"setBusArrangements, null outputs and a count of 1",
         [&] { return a->lpVtbl->setBusArrangements(a, &mono, 1, nullptr, 1); }, kInvalidArgument},
        {"getBusArrangement", [&] { return a->lpVtbl->getBusArrangement(a, kOutput, 0, nullptr); }, kInvalidArgument},
        {"setupProcessing", [&] { return a->lpVtbl->setupProcessing(a, nullptr); }, kInvalidArgument},
        {"process", [&] { return a->lpVtbl->process(a, nullptr); }, kInvalidArgument},
        {"controller queryInterface, no out pointer",
         [&] { return c->lpVtbl->queryInterface(c, Steinberg_Vst_IEditController_iid.bytes, nullptr); },
         kInvalidArgument},
        {"controller setComponentState", [&] { return c->lpVtbl->setComponentState(c, nullptr); }, kResultFalse},
        {"getParameterInfo", [&] { return c->lpVtbl->getParameterInfo(c, 0, nullptr); }, kInvalidArgument},
        {"getParamStringByValue", [&] { return c->lpVtbl->getParamStringByValue(c, gain, 0.5, nullptr); },
         kInvalidArgument},
        {"getParamValueByString, no text",
         [&] { return c->lpVtbl->getParamValueByString(c, gain, nullptr, &value.record); }, kInvalidArgument,
         [&] { return value.intact(); }},
        {"getParamValueByString, no value", [&] { return c->lpVtbl->getParamValueByString(c, gain, text, nullptr); },
         kInvalidArgument},
    };
    // The rows run in order on the same objects, so each call also meets whatever state the
    // earlier refusals left.
    for (const HostileCall& k : calls) {
        EXPECT_EQ(k.make(), k.expected) << k.call;
        // Has to follow the call, since it looks at the record the call was given.
        EXPECT_TRUE(k.untouched()) << k.call;
    }

    // A null identifier is no identifier: refused, and the out pointer nulled
    // as for any refusal.
    const std::function<tresult(void**)> nullIds[] = {
        [&](void** out) { return f->lpVtbl->queryInterface(f, nullptr, out); },
        [&](void** out) { return f->lpVtbl->createInstance(f, nullptr, iid, out); },
        [&](void** out) { return f->lpVtbl->createInstance(f, cid, nullptr, out); },
        [&](void** out) { return p->lpVtbl->queryInterface(p, nullptr, out); },
        [&](void** out) { return a->lpVtbl->queryInterface(a, nullptr, out); },
        [&](void** out) { return c->lpVtbl->queryInterface(c, nullptr, out); },
    };
    for (size_t i = 0; i < std::size(nullIds); ++i) {
        // Assigning a fresh object restores the pattern. Without it, the null left by one call
        // would satisfy the check for the next, even if that one wrote nothing.
        obj = {};
        EXPECT_EQ(nullIds[i](&obj.record), kInvalidArgument) << "null identifier, call " << i;
        EXPECT_EQ(obj.record, nullptr) << "null identifier, call " << i;
    }

    // The objects still work as before.
    String128 shown{};
    // Normalized 0.5 is 0.5 * (20 - -20) + -20 = 0 dB for the gain. Only the result code is
    // checked, not the text.
    EXPECT_EQ(c->lpVtbl->getParamStringByValue(c, gain, 0.5, shown), kResultOk);
    // The same counts of 1 that were refused with null arrays are accepted with real ones.
    EXPECT_EQ(audio->lpVtbl->setBusArrangements(audio, &mono, 1, &mono, 1), kResultOk);
}

#if !defined(_WIN32)
// The exported parser has no result code: with a null pointer it does nothing.
TEST(HostileCallsToTheParser, NullTextOrValueIsIgnored)
{
    // Fetched from the module itself, so this test needs neither the fixture nor a plug-in object.
    host::Module::TCharToDFunction parse = test::module().tcharToD();
    ASSERT_NE(parse, nullptr);
    double value = 42.5;
    parse(nullptr, &value);
    // Exact comparison is right here: 42.5 has an exact binary form and no arithmetic touches it,
    // so a difference means the parser wrote.
    EXPECT_EQ(value, 42.5);
    // With no value to inspect, returning from the call is the whole check.
    parse(u"7", nullptr);
}
#endif

}  // namespace
