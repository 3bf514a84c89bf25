// The processor's life as a host drives it: buses, arrangements, sample sizes,
// the fixed answers, initialize and terminate, activation.
#include <cmath>
#include <utility>
#include <limits>

#include "host/text.h"
#include "tests/processor/processor_under_test.h"
#include "tests/support/engine_references.h"

namespace proc {
namespace {

// One request for a bus as plain values, so a table can also hold types, directions and indices
// that name nothing, such as direction -1.
struct BusQuery {
    int32_t type, dir, index;
};

// A count has no way to report an error, so an unknown media type or direction must answer 0, just
// like the event buses this processor does not have.
TEST(ProcessorBuses, OneAudioBusEachWayAndNoEventBus)
{
    ProcessorUnderTest p;
    IComponent* c = p.component;
    const struct {
        int32_t type, dir, count;
    } cases[] = {{kAudio, kInput, 1}, {kAudio, kOutput, 1}, {kEvent, kInput, 0}, {kEvent, kOutput, 0},
                 {kAudio, 2, 0},      {kAudio, -1, 0},      {2, kInput, 0},      {-1, kOutput, 0}};
    for (const auto& q : cases)
        EXPECT_EQ(c->lpVtbl->getBusCount(c, q.type, q.dir), q.count) << q.type << "/" << q.dir;
}

BusInfo expectedBus(int32_t dir, const char* name)
{
    BusInfo info;
    // The result is compared with memcmp, so every byte has to be defined, including the name
    // units behind the terminator and any padding. Assigning the fields alone would leave those
    // indeterminate.
    std::memset(&info, 0, sizeof info);
    info.mediaType = kAudio;
    info.direction = dir;
    info.channelCount = 1;
    host::toString128(name, info.name);
    info.busType = kMain;
    info.flags = kDefaultActive;
    return info;
}

TEST(ProcessorBuses, BusInfoIsTheWholeRecordWithZeroUnitsAfterTheName)
{
    ProcessorUnderTest p;
    for (const BusInfo& want : {expectedBus(kInput, "Input"), expectedBus(kOutput, "Output")}) {
        BusInfo got;
        // A nonzero fill makes an unwritten byte visible: a field or name unit that getBusInfo
        // skipped would still read 0xA5 and fail the comparison.
        std::memset(&got, 0xA5, sizeof got);
        ASSERT_EQ(p.component->lpVtbl->getBusInfo(p.component, kAudio, want.direction, 0, &got), kResultOk);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
            << "direction " << want.direction << ": " << host::toUtf8(got.name);
    }
}

// Every request that names no bus of this processor.
const BusQuery noSuchBus[] = {{kAudio, kInput, 1},   {kAudio, kOutput, 1}, {kAudio, kInput, -1},
                              {kAudio, kOutput, -1}, {kEvent, kInput, 0},  {kEvent, kOutput, 0},
                              {kAudio, 2, 0},        {kAudio, -1, 0},      {2, kOutput, 0}};

TEST(ProcessorBuses, RequestsForOtherBusesAreInvalidAndLeaveTheRecordUntouched)
{
    ProcessorUnderTest p;
    for (const BusQuery& q : noSuchBus) {
        BusInfo got, untouched;
        std::memset(&got, 0xA5, sizeof got);
        // Both records start from the same pattern, so a refused request that wrote even one
        // different byte shows up in the memcmp below.
        std::memset(&untouched, 0xA5, sizeof untouched);
        EXPECT_EQ(p.component->lpVtbl->getBusInfo(p.component, q.type, q.dir, q.index, &got), kInvalidArgument)
            << q.type << "/" << q.dir << "/" << q.index;
        EXPECT_EQ(std::memcmp(&got, &untouched, sizeof got), 0);
    }
}

// A block of ones: zeros come back when processing is disabled.
bool writesSilence(ProcessorUnderTest& p)
{
    // The input must not be zero, because a running filter would also answer zeros with zeros.
    // This is a real process call: with processing on, it moves the filter's memory and takes
    // pending changes.
    const std::vector<float> out = p.run(std::vector<float>(16, 1.0f));
    for (float sample : out)
        if (!sameBits(sample, 0.0f))
            return false;
    return true;
}

// With the input on and the output off, the processor must stay silent. If activateBus ignored the
// media type, {kEvent, kOutput, 0} would switch the audio output on and the block of ones would be
// heard.
TEST(ProcessorBuses, ActivatingAnotherBusIsInvalidAndStoresNothing)
{
    for (const BusQuery& q : noSuchBus) {
        SCOPED_TRACE(testing::Message() << q.type << "/" << q.dir << "/" << q.index);
        // Only the input is on; a misdirected activation must not turn the output on.
        ProcessorUnderTest p;
        EXPECT_EQ(p.component->lpVtbl->activateBus(p.component, kAudio, kInput, 0, 1), kResultOk);
        EXPECT_EQ(p.component->lpVtbl->activateBus(p.component, q.type, q.dir, q.index, 1), kInvalidArgument);
        ASSERT_EQ(p.setupProcessing(48000), kResultOk);
        ASSERT_EQ(p.component->lpVtbl->setActive(p.component, 1), kResultOk);
        EXPECT_TRUE(writesSilence(p));
    }
}

// The state is a byte, not a strict 0 or 1. Code that compared it with 1 would take 0x80 and 2 as
// "off", and the block after the next activation would be silent.
TEST(ProcessorBuses, AnyNonzeroByteActivates)
{
    ProcessorUnderTest p;
    p.activate();
    EXPECT_EQ(p.component->lpVtbl->activateBus(p.component, kAudio, kInput, 0, 0x80), kResultOk);
    EXPECT_EQ(p.component->lpVtbl->activateBus(p.component, kAudio, kOutput, 0, 2), kResultOk);
    // The flags are read at setActive(1), so without this second activation the block would only
    // show the buses as activate() left them.
    ASSERT_EQ(p.component->lpVtbl->setActive(p.component, 1), kResultOk);
    EXPECT_FALSE(writesSilence(p));
}

TEST(ProcessorArrangements, OnlyOneMonoInputWithOneMonoOutput)
{
    ProcessorUnderTest p;
    IAudioProcessor* a = p.processor;
    // The mono array has two entries so that the rows with a count of 2 describe memory that
    // exists. Those rows must be refused for their count, not for a bad pointer.
    SpeakerArrangement mono[2] = {kMono, kMono}, stereo[1] = {kStereo}, none[1] = {0};
    const struct {
        SpeakerArrangement* ins;
        int32_t numIns;
        SpeakerArrangement* outs;
        int32_t numOuts;
        // Two refusals are kept apart: kInvalidArgument for a negative count or a positive count
        // without an array, kResultFalse for a well-formed layout that is not supported. The
        // argument check wins: stereo input with a null output array gives kInvalidArgument,
        // although stereo alone would give kResultFalse.
        tresult result;
    } cases[] = {
        {mono, 1, mono, 1, kResultOk},
        {mono, 1, stereo, 1, kResultFalse},
        {stereo, 1, mono, 1, kResultFalse},
        {none, 1, mono, 1, kResultFalse},
        {mono, 2, mono, 1, kResultFalse},
        {mono, 1, mono, 2, kResultFalse},
        {mono, 0, mono, 1, kResultFalse},
        {mono, 1, mono, 0, kResultFalse},
        {nullptr, 0, nullptr, 0, kResultFalse},   // no buses: nothing is read
        {nullptr, 0, mono, 1, kResultFalse},      // inputs[0] is read only for one in and one out
        {nullptr, 1, mono, 1, kInvalidArgument},  // a count with no array to read it from
        {stereo, 1, nullptr, 1, kInvalidArgument},
        {nullptr, 1, nullptr, 1, kInvalidArgument},
        {mono, -1, mono, 1, kInvalidArgument},
        {mono, 1, mono, -1, kInvalidArgument},
        {nullptr, -1, nullptr, -1, kInvalidArgument},
    };
    for (const auto& t : cases)
        EXPECT_EQ(a->lpVtbl->setBusArrangements(a, t.ins, t.numIns, t.outs, t.numOuts), t.result)
            << t.numIns << " in, " << t.numOuts << " out";
    // Nothing is stored: the layout stays mono after a refusal.
    SpeakerArrangement arr = 0;
    // The refused rows include stereo outputs, so a stored request would show here as something
    // other than kMono.
    EXPECT_EQ(a->lpVtbl->getBusArrangement(a, kOutput, 0, &arr), kResultOk);
    EXPECT_EQ(arr, kMono);
}

TEST(ProcessorArrangements, EachBusIsMonoAndOtherBusesAreInvalid)
{
    ProcessorUnderTest p;
    IAudioProcessor* a = p.processor;
    const struct {
        int32_t dir, index;
        tresult result;
    } cases[] = {{kInput, 0, kResultOk},          {kOutput, 0, kResultOk},  {kInput, 1, kInvalidArgument},
                 {kOutput, -1, kInvalidArgument}, {2, 0, kInvalidArgument}, {-1, 0, kInvalidArgument}};
    for (const auto& t : cases) {
        // The marker is no expected answer, so it tells a refused call that left the variable
        // alone from one that cleared or overwrote it.
        SpeakerArrangement arr = 0x1234;
        EXPECT_EQ(a->lpVtbl->getBusArrangement(a, t.dir, t.index, &arr), t.result) << t.dir << "/" << t.index;
        EXPECT_EQ(arr, t.result == kResultOk ? kMono : SpeakerArrangement{0x1234});
    }
}

TEST(ProcessorAnswers, OnlyThirtyTwoBitSamples)
{
    ProcessorUnderTest p;
    IAudioProcessor* a = p.processor;
    EXPECT_EQ(a->lpVtbl->canProcessSampleSize(a, kSample32), kResultOk);
    for (int32_t size : {int32_t{kSample64}, 2, -1})
        EXPECT_EQ(a->lpVtbl->canProcessSampleSize(a, size), kNotImplemented) << size;
}

TEST(ProcessorAnswers, NoLatencyNoTailNoContextWhateverTheSetup)
{
    ProcessorUnderTest p;
    IAudioProcessor* a = p.processor;
    // The query hands over a reference of its own, which the release at the end of the test gives
    // back.
    auto* r = test::query<IProcessContextRequirements>(p.component, Steinberg_Vst_IProcessContextRequirements_iid);
    ASSERT_NE(r, nullptr);
    for (double rate : {0.0, 8000.0, 48000.0, 384000.0}) {
        // The result is deliberately not checked: 0.0 is a refused rate, and the three answers
        // must be the same after a refusal as after an accepted setup.
        p.setupProcessing(rate);
        EXPECT_EQ(a->lpVtbl->getLatencySamples(a), 0u) << rate;
        EXPECT_EQ(a->lpVtbl->getTailSamples(a), 0u) << rate;
        EXPECT_EQ(r->lpVtbl->getProcessContextRequirements(r), 0u) << rate;
    }
    r->lpVtbl->release(r);
}

TEST(ProcessorAnswers, UnsupportedOperations)
{
    ProcessorUnderTest p;
    RoutingInfo in{}, out{};
    EXPECT_EQ(p.component->lpVtbl->setIoMode(p.component, 0), kNotImplemented);
    EXPECT_EQ(p.component->lpVtbl->getRoutingInfo(p.component, &in, &out), kNotImplemented);
    EXPECT_EQ(p.processor->lpVtbl->setProcessing(p.processor, 1), kNotImplemented);
    EXPECT_EQ(p.processor->lpVtbl->setProcessing(p.processor, 0), kNotImplemented);
}

TEST(ProcessorAnswers, ControllerClassIdEvenBeforeInitialize)
{
    // The class is created directly because ProcessorUnderTest initializes its component, and this
    // answer has to be available before that.
    auto* c = test::create<IComponent>(test::processorCid(), Steinberg_Vst_IComponent_iid);
    ASSERT_NE(c, nullptr);
    char cid[16];
    std::memset(cid, 0, sizeof cid);
    EXPECT_EQ(c->lpVtbl->getControllerClassId(c, cid), kResultOk);
    EXPECT_EQ(std::memcmp(cid, test::controllerCid(), 16), 0);
    EXPECT_EQ(c->lpVtbl->getControllerClassId(c, nullptr), kResultFalse);
    // A count of 0 shows that the creation gave one reference and that neither call above kept
    // another.
    EXPECT_EQ(c->lpVtbl->release(c), 0u);
}

// Puts the processor off its defaults and in the active, processing state.
void moveOffDefaults(ProcessorUnderTest& p)
{
    p.activate();
    // ASSERT_EQ in a helper returns from the helper only. If loading failed, the calling test
    // would go on and fail at its own checks of the values.
    ASSERT_EQ(p.loadState(stateBytes(500.0f, 6.0f)), kResultOk);
    // The loaded state is taken over in a process call, so one block has to run before the new
    // values are in effect.
    p.run(std::vector<float>(8, 1.0f));
}

TEST(ProcessorLife, SecondInitializeIsRefusedAndChangesNothing)
{
    ProcessorUnderTest p;
    moveOffDefaults(p);
    // A second context with its own counter: the refusal must come before the processor asks it
    // for anything, so its query count stays 0.
    host::HostContext other;
    EXPECT_EQ(p.component->lpVtbl->initialize(p.component, &other), kResultFalse);
    EXPECT_EQ(p.component->lpVtbl->initialize(p.component, &p.context), kResultFalse);
    EXPECT_EQ(p.values(), defaultsWith(cutoff, 500.0f).with(gain, 6.0f));
    EXPECT_FALSE(writesSilence(p)) << "processing stays enabled";
    EXPECT_EQ(other.queries, 0);
}

TEST(ProcessorLife, TerminateKeepsTheValuesAndInitializeStartsOver)
{
    ProcessorUnderTest p;
    moveOffDefaults(p);
    ASSERT_EQ(p.component->lpVtbl->setActive(p.component, 0), kResultOk);
    EXPECT_EQ(p.component->lpVtbl->terminate(p.component), kResultOk);
    EXPECT_EQ(p.values(), defaultsWith(cutoff, 500.0f).with(gain, 6.0f));

    EXPECT_EQ(p.component->lpVtbl->initialize(p.component, &p.context), kResultOk);
    // Terminate alone left 500 Hz and 6 dB readable; it is the following initialize that puts the
    // defaults back.
    EXPECT_EQ(p.values(), Values::defaults());
    EXPECT_TRUE(writesSilence(p)) << "no setActive(true) since initialize";
    // The bus flags started over too: activating only the input is not enough.
    EXPECT_EQ(p.component->lpVtbl->activateBus(p.component, kAudio, kInput, 0, 1), kResultOk);
    ASSERT_EQ(p.component->lpVtbl->setActive(p.component, 1), kResultOk);
    // Had the output flag from before terminate survived, input and output would now both be on
    // and the block would be heard.
    EXPECT_TRUE(writesSilence(p));
    // The component counts as initialized again, so the cycle ends in the same refusal as after
    // the first initialize.
    EXPECT_EQ(p.component->lpVtbl->initialize(p.component, &p.context), kResultFalse);
}

// A null context is accepted and resets the values, but does not use up the one initialize. The
// sequence null, context, context therefore gives kResultOk, kResultOk, kResultFalse.
TEST(ProcessorLife, InitializeWithoutContextStillCountsAsNotInitialized)
{
    ProcessorUnderTest p;
    ASSERT_EQ(p.component->lpVtbl->terminate(p.component), kResultOk);
    EXPECT_EQ(p.component->lpVtbl->initialize(p.component, nullptr), kResultOk);
    EXPECT_EQ(p.values(), Values::defaults());
    EXPECT_EQ(p.component->lpVtbl->initialize(p.component, &p.context), kResultOk);
    EXPECT_EQ(p.component->lpVtbl->initialize(p.component, &p.context), kResultFalse);
}

TEST(ProcessorLife, ProcessingNeedsBothBusesAtTheLastActivation)
{
    const struct {
        TBool input, output;
        bool silent;
    } cases[] = {{1, 1, false}, {1, 0, true}, {0, 1, true}, {0, 0, true}};
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << "input " << int(t.input) << ", output " << int(t.output));
        ProcessorUnderTest p;
        p.component->lpVtbl->activateBus(p.component, kAudio, kInput, 0, t.input);
        p.component->lpVtbl->activateBus(p.component, kAudio, kOutput, 0, t.output);
        ASSERT_EQ(p.setupProcessing(48000), kResultOk);
        // Checked for all four rows: even with both buses on and a rate set, nothing is processed
        // until the first setActive(1).
        EXPECT_TRUE(writesSilence(p)) << "before setActive(true)";
        ASSERT_EQ(p.component->lpVtbl->setActive(p.component, 1), kResultOk);
        EXPECT_EQ(writesSilence(p), t.silent);
    }
}

// Whether blocks are processed is decided at setActive(1) from the bus flags of that moment and
// then held. Neither activateBus nor setActive(0) changes it, so each flag change below is
// followed by a block that still behaves the old way.
TEST(ProcessorLife, ABusChangeTakesEffectAtTheNextActivation)
{
    ProcessorUnderTest p;
    p.activate();
    EXPECT_EQ(p.component->lpVtbl->activateBus(p.component, kAudio, kOutput, 0, 0), kResultOk);
    EXPECT_FALSE(writesSilence(p));
    ASSERT_EQ(p.component->lpVtbl->setActive(p.component, 0), kResultOk);
    EXPECT_FALSE(writesSilence(p)) << "setActive(false) leaves processing as it was";
    ASSERT_EQ(p.component->lpVtbl->setActive(p.component, 1), kResultOk);
    EXPECT_TRUE(writesSilence(p));
    EXPECT_EQ(p.component->lpVtbl->activateBus(p.component, kAudio, kOutput, 0, 1), kResultOk);
    EXPECT_TRUE(writesSilence(p));
    // No setActive(0) comes before this one: a repeated setActive(1) reads the flags again all the
    // same.
    ASSERT_EQ(p.component->lpVtbl->setActive(p.component, 1), kResultOk);
    EXPECT_FALSE(writesSilence(p));
}

// Equal output needs both parts of the reset. Leftover filter memory would set the used processor
// apart, and a glide kept across activation would be 100 samples further along in it than in the
// fresh one.
TEST(ProcessorLife, ActivationResetsTheFilterWithoutAGlide)
{
    const std::vector<float> block = noise(64);
    // Both reach 500 Hz, 6 dB; one has filtered a block on the way.
    ProcessorUnderTest used, fresh;
    for (ProcessorUnderTest* p : {&used, &fresh}) {
        p->activate();
        ASSERT_EQ(p->loadState(stateBytes(500.0f, 6.0f)), kResultOk);
    }
    used.run(noise(100, 7));
    float unused = 0.0f;
    // One variable can serve as input and output because a block of 0 samples reads and writes no
    // buffer.
    fresh.processMono(&unused, &unused, 0);  // takes the state, filters nothing
    for (ProcessorUnderTest* p : {&used, &fresh}) {
        ASSERT_EQ(p->component->lpVtbl->setActive(p->component, 0), kResultOk);
        ASSERT_EQ(p->component->lpVtbl->setActive(p->component, 1), kResultOk);
    }
    EXPECT_EQ(used.run(block), fresh.run(block));
}

// The first block of ones after activation at a rate, with the reference change to 6 dB.
std::vector<float> referenceBlock(ProcessorUnderTest& p)
{
    // The change sits at offset 0, so the gain glides from its present value within this block.
    // The result matches the reference only if the processor starts from its defaults, which is
    // why callers use a new one for each check.
    host::ParameterChanges changes({{gain, 0, gainNormalized(6)}});
    return p.run(std::vector<float>(4, 1.0f), &changes);
}

// Compares bits, not values, so a difference in the last place counts. The vector must hold at
// least four samples.
bool isTheReferenceAt48k(const std::vector<float>& out)
{
    for (size_t i = 0; i < 4; ++i)
        if (test::floatBits(out[i]) != test::referenceGlidingBits[i])
            return false;
    return true;
}

TEST(ProcessorSampleRate, IsSetupProcessingsRate)
{
    ProcessorUnderTest p;
    p.activate(48000);
    EXPECT_TRUE(isTheReferenceAt48k(referenceBlock(p)));
}

TEST(ProcessorSampleRate, Is44100BeforeAnySetupProcessing)
{
    ProcessorUnderTest never, explicit44k, at48k;
    for (ProcessorUnderTest* p : {&never, &explicit44k, &at48k}) {
        // The buses are switched on by hand because activate() also sets a rate, and one of the
        // three processors must never have been given one.
        p->component->lpVtbl->activateBus(p->component, kAudio, kInput, 0, 1);
        p->component->lpVtbl->activateBus(p->component, kAudio, kOutput, 0, 1);
    }
    ASSERT_EQ(explicit44k.setupProcessing(44100), kResultOk);
    ASSERT_EQ(at48k.setupProcessing(48000), kResultOk);
    for (ProcessorUnderTest* p : {&never, &explicit44k, &at48k})
        ASSERT_EQ(p->component->lpVtbl->setActive(p->component, 1), kResultOk);
    const std::vector<float> out = referenceBlock(never);
    EXPECT_EQ(out, referenceBlock(explicit44k));
    // Guards the equality above: if the block did not depend on the rate, any default would pass.
    EXPECT_NE(out, referenceBlock(at48k));
}

TEST(ProcessorSampleRate, ARateThatIsNotFiniteAndPositiveIsRefusedAndTheLastOneKept)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The rate has to be usable as a float too. The largest float is about 3.4e38, so 1e39 becomes
    // infinite, and the smallest positive one is about 1.4e-45, so 1e-50 rounds to 0.
    const double refused[] = {0.0,  -0.0, -48000.0, std::nan(""), inf, -inf,
                              1e39,    // finite, but no float holds it
                              1e-50};  // positive, but 0 as a float
    for (double rate : refused) {
        SCOPED_TRACE(rate);
        ProcessorUnderTest p;
        p.activate(48000);
        ASSERT_EQ(p.component->lpVtbl->setActive(p.component, 0), kResultOk);
        EXPECT_EQ(p.setupProcessing(rate), kInvalidArgument);
        ASSERT_EQ(p.component->lpVtbl->setActive(p.component, 1), kResultOk);
        // A refused rate that was stored anyway would change these bits, so a match shows that
        // 48000 is still in use.
        EXPECT_TRUE(isTheReferenceAt48k(referenceBlock(p)));
    }
}

// The shelf is measured from 8 kHz to 768 kHz. Any other rate a float holds
// is still taken, from 1 Hz to the largest float: nothing is promised of the
// shelf there but finite output for finite input, whatever the settings.
TEST(ProcessorSampleRate, RatesFarOutsideTheMeasuredOnesAreTakenAndGiveFiniteOutput)
{
    // At 1 Hz half the sample rate is 0.5 Hz, far below even the lowest cutoff of 20 Hz; 3.4e38
    // lies just under the largest float.
    for (double rate : {1.0, 100.0, 4000.0, 1e6, 1e9, 3.4e38}) {
        SCOPED_TRACE(rate);
        ProcessorUnderTest p;
        p.activate(rate);
        // Only the first entry spells out std::pair, because the list's element type is deduced
        // from it. The settings follow each other in one processor, so each starts with the filter
        // memory the last one left.
        for (const auto& [cutoffNormalized, db] : {std::pair{1.0, 20.0}, {0.0, 20.0}, {1.0, -20.0}, {0.5, 6.0}}) {
            host::ParameterChanges changes({{cutoff, 0, cutoffNormalized}, {gain, 0, gainNormalized(db)}});
            p.run(noise(512, 3), &changes);
            // The block before this loop carries the change; these four add 2048 samples at the
            // new setting, enough for growing filter memory to show.
            for (int block = 0; block < 4; ++block)
                for (float y : p.run(noise(512, 4 + block)))
                    ASSERT_TRUE(std::isfinite(y)) << y << " at Cutoff " << cutoffNormalized << ", " << db << " dB";
        }
    }
}

TEST(ProcessorSampleRate, ASampleSizeThatCannotBeProcessedIsRefusedAndTheSetupKept)
{
    for (int32_t size : {int32_t{kSample64}, 2, -1}) {
        SCOPED_TRACE(size);
        ProcessorUnderTest p;
        p.activate(48000);
        ASSERT_EQ(p.component->lpVtbl->setActive(p.component, 0), kResultOk);
        ASSERT_NE(p.processor->lpVtbl->canProcessSampleSize(p.processor, size), kResultOk);
        // The rate differs from the 48000 in use, so a setup that stored it before refusing the
        // sample size would miss the reference bits below.
        ProcessSetup setup{kRealtime, size, 4096, 96000.0};
        EXPECT_EQ(p.processor->lpVtbl->setupProcessing(p.processor, &setup), kResultFalse);
        ASSERT_EQ(p.component->lpVtbl->setActive(p.component, 1), kResultOk);
        EXPECT_TRUE(isTheReferenceAt48k(referenceBlock(p))) << "still at 48 kHz";
    }
}

// A project that loads and then plays starts on its saved values; a state
// loaded while playing glides to them like any change at offset 0.
TEST(ProcessorActivation, AStateLoadedBeforeActivationPlaysWithoutAGlide)
{
    // Both references are for 6 dB and differ only in the glide, so the same state loaded on
    // either side of activation must match a different one.
    const auto& settled = test::referenceSettledBits;  // 6 dB before activation
    const auto& gliding = test::referenceGlidingBits;  // 6 dB at the first block
    for (bool beforeActivation : {true, false}) {
        SCOPED_TRACE(beforeActivation ? "loaded before setActive(true)" : "loaded while active");
        ProcessorUnderTest p;
        if (beforeActivation)
            ASSERT_EQ(p.loadState(stateBytes(1000.0f, 6.0f)), kResultOk);
        p.activate(48000);
        if (!beforeActivation)
            ASSERT_EQ(p.loadState(stateBytes(1000.0f, 6.0f)), kResultOk);
        const std::vector<float> out = p.run(ones(4));
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(test::floatBits(out[i]), (beforeActivation ? settled : gliding)[i]) << "sample " << i;
        // The state's 1000 Hz is the default cutoff, so only the gain differs from the defaults,
        // whichever way the state came in.
        EXPECT_EQ(p.values(), defaultsWith(gain, 6.0f));
    }
}

TEST(ProcessorSampleRate, SetupProcessingChangesNothingElse)
{
    ProcessorUnderTest p;
    moveOffDefaults(p);
    const ValueExchange* r = &p.exchange();
    // Copies taken before the call, since r points at the live record and would show the new
    // contents afterwards.
    const uint8_t synced = r->valuesSynced, loaded = r->stateLoaded;
    // Called while processing is active, without a setActive(0) first: the handover flags, the
    // values and the processing state must all come through.
    EXPECT_EQ(p.setupProcessing(96000), kResultOk);
    EXPECT_EQ(r->valuesSynced, synced);
    EXPECT_EQ(r->stateLoaded, loaded);
    EXPECT_EQ(p.values(), defaultsWith(cutoff, 500.0f).with(gain, 6.0f));
    EXPECT_FALSE(writesSilence(p));
}

}  // namespace
}  // namespace proc
