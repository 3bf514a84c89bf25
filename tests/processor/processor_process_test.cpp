// Block processing through real process calls: the engine's output, where in
// the block changes apply, the silence path, empty and in-place blocks, and
// hosts that pass more, fewer or broken buffers than the one mono bus.
#include <functional>
#include <limits>

#include "tests/processor/processor_under_test.h"
#include "tests/support/engine_references.h"

namespace proc {
namespace {

// Sends blocks to process and judges them by the output samples, by the parameter values
// afterwards and by whether memory that must not be written still holds this marker. The engine's
// memory and glide cannot be read directly, so many tests drive a second processor along an
// equivalent path and compare the next block, where a difference would be heard. A parameter queue
// acts at two moments: its first point before the block if it lies at offset 0, its last point
// after the block if it lies later. Silent, empty and incomplete blocks still take these changes,
// but a block of another sample width does not.
constexpr float sentinel = -777.0f;

TEST(ProcessorOutput, AGainChangeAtOffsetZeroShapesTheBlockItArrivesWith)
{
    ProcessorUnderTest p;
    p.activate(48000);
    host::ParameterChanges changes({{gain, 0, gainNormalized(6)}});
    const std::vector<float> out = p.run(ones(4), &changes);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(test::floatBits(out[i]), test::referenceGlidingBits[i]) << "sample " << i << ": " << out[i];
    EXPECT_EQ(p.values(), defaultsWith(gain, 6.0f));
}

TEST(ProcessorOutput, DefaultsLeaveTheSignalAsItIs)
{
    ProcessorUnderTest p;
    p.activate(48000);
    const std::vector<float> in = noise(256);
    // Compared for exact equality: at 0 dB the filter must return its input without even a
    // rounding error.
    EXPECT_EQ(p.run(in), in);
}

// Two processors fed the same blocks, each with its own changes: equal
// outputs show that the changes reached the engine at the same moment.
void expectSameOutput(const std::vector<std::vector<host::Point>>& blocksA,
                      const std::vector<std::vector<host::Point>>& blocksB)
{
    // The loop counts the blocks of A, so B needs at least as many entries. Blocks hold 32
    // samples, which makes 31 the last offset inside one. The input seed changes from block to
    // block but is the same for both processors.
    ProcessorUnderTest a, b;
    a.activate();
    b.activate();
    for (size_t i = 0; i < blocksA.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "block " << i);
        const std::vector<float> in = noise(32, static_cast<uint32_t>(i + 1));
        host::ParameterChanges changesA(blocksA[i]), changesB(blocksB[i]);
        EXPECT_EQ(a.run(in, &changesA), b.run(in, &changesB));
    }
    // Catches a change applied after the last block, which no compared output would show.
    EXPECT_EQ(a.values(), b.values());
}

TEST(ProcessorChanges, ALaterOffsetAppliesAfterTheBlockForTheNextOne)
{
    // Offset 2 is past the start, so A filters its first block at 0 dB and takes 6 dB afterwards;
    // B takes it at the start of the second. The third, empty list checks that both glides run on
    // alike.
    expectSameOutput({{{gain, 2, gainNormalized(6)}}, {}, {}},  //
                     {{}, {{gain, 0, gainNormalized(6)}}, {}});
    expectSameOutput({{{cutoff, 31, 0.25}, {gain, 1, 0.9}}, {}},  //
                     {{}, {{cutoff, 0, 0.25}, {gain, 0, 0.9}}});
}

// A queue gives at most two values per block. With points at 0, 5, 9 and 20 the first case takes
// 0.8 (12 dB) before the block and 0.3 (-8 dB) after it, which B receives as the opening change of
// its next block.
TEST(ProcessorChanges, OnlyTheFirstPointBeforeAndTheLastPointAfterTheBlockCount)
{
    // 0.1 and 0.2 lie between the first and the last point: never applied.
    expectSameOutput({{{gain, 0, 0.8}, {gain, 5, 0.1}, {gain, 9, 0.2}, {gain, 20, 0.3}}, {}},
                     {{{gain, 0, 0.8}}, {{gain, 0, 0.3}}});
    // A first point after offset 0 does nothing before the block.
    expectSameOutput({{{cutoff, 3, 0.1}, {cutoff, 7, 0.9}}, {}},  //
                     {{}, {{cutoff, 0, 0.9}}});
    // A queue whose points all lie at offset 0 applies its first one, once.
    expectSameOutput({{{gain, 0, 0.7}, {gain, 0, 0.2}}, {}},  //
                     {{{gain, 0, 0.7}}, {}});
}

TEST(ProcessorChanges, CutoffFromFirstPointToLastPointAcrossTheBlock)
{
    ProcessorUnderTest p;
    p.activate();
    host::ParameterChanges changes({{cutoff, 0, 0.0}, {cutoff, 100, 1.0}});
    p.run(noise(128), &changes);
    EXPECT_EQ(p.values(), defaultsWith(cutoff, 20000.0f));
    host::ParameterChanges first({{cutoff, 0, 0.0}, {cutoff, 0, 1.0}});
    p.run(noise(128), &first);
    EXPECT_EQ(p.values(), defaultsWith(cutoff, 20.0f));
}

TEST(ProcessorChanges, NormalizedValuesOutsideZeroToOneAreClamped)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        ParamID id;
        double value;
        float expected;  // the others stay at their defaults
    } cases[] = {{cutoff, 2.0, 20000.0f}, {cutoff, -1.0, 20.0f}, {cutoff, inf, 20000.0f},
                 {cutoff, -inf, 20.0f},   {gain, 7.0, 20.0f},    {gain, -inf, -20.0f}};
    for (const auto& t : cases) {
        ProcessorUnderTest p;
        p.activate();
        host::ParameterChanges changes({{t.id, 0, t.value}});
        p.run(ones(8), &changes);
        EXPECT_EQ(p.values(), defaultsWith(t.id, t.expected)) << t.id << " " << t.value;
    }
}

TEST(ProcessorChanges, ForeignIdsNullQueuesAndEmptyQueuesAreSkipped)
{
    // A queue for an ID that names no parameter sits between two real ones.
    expectSameOutput({{{gain, 0, 0.9}, {0x12345678, 0, 0.0}, {cutoff, 0, 0.3}, {0, 4, 1.0}, {0xFFFFFFFF, 0, 0.5}}},
                     {{{gain, 0, 0.9}, {cutoff, 0, 0.3}}});
    ProcessorUnderTest p;
    p.activate();
    host::ParameterChanges nulls({{gain, 0, 0.9}});
    nulls.nullQueues = true;
    p.run(ones(8), &nulls);
    host::ParameterChanges empty;
    empty.queueOf(gain);  // a queue without points
    p.run(ones(8), &empty);
    EXPECT_EQ(p.values(), Values::defaults());
}

TEST(ProcessorChanges, ANanValueIsSkippedAndTheQueuesLaterPointStillCounts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    expectSameOutput({{{gain, 0, nan}, {cutoff, 0, nan}}, {}}, {{}, {}});
    // First point NaN, last point valid: nothing before the block, the last after it.
    expectSameOutput({{{gain, 0, nan}, {gain, 8, 0.75}}, {}}, {{}, {{gain, 0, 0.75}}});
    ProcessorUnderTest p;
    p.activate();
    host::ParameterChanges changes({{gain, 0, 0.75}, {gain, 8, -nan}});
    p.run(ones(16), &changes);
    EXPECT_EQ(p.values(), defaultsWith(gain, 10.0f));
}

// The silence path, with the outputs spread over buses and channels that the
// host lends: every sample of every output channel becomes 0.
TEST(ProcessorSilence, EveryOutputChannelOfEveryBusIsZeroedAndChangesStillApply)
{
    ProcessorUnderTest p;
    p.component->lpVtbl->activateBus(p.component, kAudio, kInput, 0, 1);  // the output stays off
    ASSERT_EQ(p.setupProcessing(48000), kResultOk);
    ASSERT_EQ(p.component->lpVtbl->setActive(p.component, 1), kResultOk);

    std::vector<float> in = noise(24), in2 = noise(24, 2);
    const std::vector<float> inBefore = in;
    std::vector<std::vector<float>> out(3, std::vector<float>(24, sentinel));
    float* inPointers[2] = {in.data(), in2.data()};
    float* outPointers0[2] = {out[0].data(), out[1].data()};
    float* outPointers1[1] = {out[2].data()};
    AudioBusBuffers inBus{}, outBuses[2]{};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = inPointers;
    outBuses[0].numChannels = 2;
    outBuses[0].channelBuffers32 = outPointers0;
    outBuses[1].numChannels = 1;
    outBuses[1].channelBuffers32 = outPointers1;
    inBus.silenceFlags = 0x5;
    outBuses[0].silenceFlags = 0x2;
    outBuses[1].silenceFlags = 0;
    host::ParameterChanges changes({{gain, 0, gainNormalized(6)}, {cutoff, 10, 0.0}});
    ProcessData data{};
    data.numSamples = 24;
    data.numInputs = 1;
    data.numOutputs = 2;
    data.inputs = &inBus;
    data.outputs = outBuses;
    data.inputParameterChanges = &changes;
    EXPECT_EQ(p.process(&data), kResultOk);
    for (const auto& channel : out)
        EXPECT_EQ(channel, std::vector<float>(24, 0.0f));
    EXPECT_EQ(in, inBefore);
    EXPECT_EQ(inBus.silenceFlags, 0x5u) << "silence flags are neither read nor written";
    EXPECT_EQ(outBuses[0].silenceFlags, 0x2u);
    EXPECT_EQ(outBuses[1].silenceFlags, 0u);
    EXPECT_EQ(p.values(), defaultsWith(cutoff, 20.0f).with(gain, 6.0f));
}

TEST(ProcessorSilence, ChangesTakenWhileSilentReachTheEngine)
{
    // One took 6 dB while silent, the other while filtering; after the next
    // activation (a reset at the current parameters) both filter alike.
    ProcessorUnderTest silent, filtering;
    // With only the output on, this one takes the silence path, so its filter never sees the first
    // block that the other one filters.
    silent.component->lpVtbl->activateBus(silent.component, kAudio, kOutput, 0, 1);
    ASSERT_EQ(silent.setupProcessing(48000), kResultOk);
    ASSERT_EQ(silent.component->lpVtbl->setActive(silent.component, 1), kResultOk);
    filtering.activate(48000);
    for (ProcessorUnderTest* p : {&silent, &filtering}) {
        host::ParameterChanges changes({{gain, 0, gainNormalized(6)}, {cutoff, 0, 0.2}});
        p->run(noise(32), &changes);
        ASSERT_EQ(p->component->lpVtbl->setActive(p->component, 0), kResultOk);
    }
    // The input flag is set while inactive and counts from the setActive below, which also clears
    // the memory that the other processor built up.
    silent.component->lpVtbl->activateBus(silent.component, kAudio, kInput, 0, 1);
    for (ProcessorUnderTest* p : {&silent, &filtering})
        ASSERT_EQ(p->component->lpVtbl->setActive(p->component, 1), kResultOk);
    const std::vector<float> in = noise(64, 3);
    const std::vector<float> out = silent.run(in);
    EXPECT_EQ(out, filtering.run(in));
    // Guards against an empty success: two processors that both ignored the changes would agree
    // too, but would return the input as it is.
    EXPECT_NE(out, in);
}

// Both paths: what a block of 0 samples leaves behind.
TEST(ProcessorEmptyBlock, WritesNothingButAppliesTheChanges)
{
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "processing" : "silence");
        ProcessorUnderTest p;
        if (active)
            p.activate();
        float in[4] = {1, 2, 3, 4}, out[4] = {sentinel, sentinel, sentinel, sentinel};
        host::ParameterChanges changes({{gain, 0, 1.0}, {cutoff, 0, 0.0}, {cutoff, 3, 1.0}});
        EXPECT_EQ(p.processMono(in, out, 0, &changes), kResultOk);
        for (float sample : out)
            EXPECT_TRUE(sameBits(sample, sentinel));
        EXPECT_EQ(p.values(), defaultsWith(cutoff, 20000.0f).with(gain, 20.0f));
        float inAgain[4] = {1, 2, 3, 4};
        EXPECT_EQ(std::memcmp(in, inAgain, sizeof in), 0);
    }
}

TEST(ProcessorEmptyBlock, NoBuffersAtAllIsFine)
{
    ProcessorUnderTest p;
    p.activate();
    host::ParameterChanges changes({{gain, 0, 1.0}});
    ProcessData data{};
    data.inputParameterChanges = &changes;
    EXPECT_EQ(p.process(&data), kResultOk);
    EXPECT_EQ(p.values(), defaultsWith(gain, 20.0f));
}

TEST(ProcessorInPlace, OneBufferForInputAndOutputGivesTheSameOutput)
{
    ProcessorUnderTest inPlace, apart;
    inPlace.activate();
    apart.activate();
    for (uint32_t block = 0; block < 4; ++block) {
        std::vector<float> buffer = noise(100, block + 1);
        // Both parameters move from block to block, so samples are overwritten in place while the
        // filter glides. In block 3 the gain is 0.1 + 0.6 = 0.7, or 8 dB, at the start, and the
        // cutoff takes 0.6 after the block.
        host::ParameterChanges changes({{gain, 0, 0.1 + 0.2 * block}, {cutoff, 50, 0.2 * block}});
        host::ParameterChanges same({{gain, 0, 0.1 + 0.2 * block}, {cutoff, 50, 0.2 * block}});
        // This call has to come first, since the in-place call below overwrites the shared input.
        const std::vector<float> expected = apart.run(buffer, &changes);
        ASSERT_EQ(inPlace.processMono(buffer.data(), buffer.data(), 100, &same), kResultOk);
        EXPECT_EQ(buffer, expected) << "block " << block;
    }
}

// ---- hosts that pass other buffers than one mono bus each way ----

// Buses of channels of n samples; inputs hold noise, outputs the sentinel.
struct Block {
    // data points into this object's own vectors. Tests may edit the buses and pointers afterwards
    // and process sees the edits, but a copy of a Block would still point into the original.
    Block(const std::vector<int32_t>& inChannels, const std::vector<int32_t>& outChannels, int32_t n)
    {
        uint32_t seed = 1;
        build(inChannels, n, inSamples, inPointers, inBuses, [&] { return noise(static_cast<size_t>(n), seed++); });
        build(outChannels, n, outSamples, outPointers, outBuses,
              [&] { return std::vector<float>(static_cast<size_t>(n), sentinel); });
        data.numSamples = n;
        data.numInputs = static_cast<int32_t>(inBuses.size());
        data.numOutputs = static_cast<int32_t>(outBuses.size());
        data.inputs = inBuses.data();
        data.outputs = outBuses.data();
    }
    static void build(const std::vector<int32_t>& channels, int32_t n, std::vector<std::vector<float>>& samples,
                      std::vector<std::vector<float*>>& pointers, std::vector<AudioBusBuffers>& buses,
                      const std::function<std::vector<float>()>& fill)
    {
        (void)n;
        for (int32_t count : channels)
            for (int32_t c = 0; c < count; ++c)
                samples.push_back(fill());
        // k runs on across buses: for {3, 2} the first bus gets channels 0 to 2 and the second 3
        // and 4. This makes samples[0] the first channel that exists, even when earlier buses are
        // empty.
        size_t k = 0;
        pointers.resize(channels.size());
        for (size_t b = 0; b < channels.size(); ++b)
            for (int32_t c = 0; c < channels[b]; ++c)
                pointers[b].push_back(samples[k++].data());
        // A separate pass, because the address of a pointer list may be stored only once the list
        // has stopped growing; a later push_back could move it and leave the bus with the old
        // address.
        for (size_t b = 0; b < channels.size(); ++b) {
            AudioBusBuffers bus{};
            bus.numChannels = channels[b];
            // A bus without channels gets a definite null, since data() of an empty vector need
            // not return one.
            bus.channelBuffers32 = pointers[b].empty() ? nullptr : pointers[b].data();
            buses.push_back(bus);
        }
    }
    std::vector<std::vector<float>> inSamples, outSamples;  // channel by channel, bus after bus
    std::vector<std::vector<float*>> inPointers, outPointers;
    std::vector<AudioBusBuffers> inBuses, outBuses;
    ProcessData data{};
};

TEST(ProcessorBuffers, MoreBusesAndChannelsThanTheOneSlotEach)
{
    const struct {
        std::vector<int32_t> ins, outs;
    } layouts[] = {
        {{2}, {1}},       {{1}, {2}},    {{1, 1}, {1, 1}},
        {{3, 2}, {2, 3}}, {{0, 1}, {1}},  // the first channel may sit on a later bus
        {{1}, {0, 0, 2}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(testing::Message() << layout.ins.size() << " input buses, " << layout.outs.size()
                                        << " output buses");
        ProcessorUnderTest p, mono;
        p.activate();
        mono.activate();
        Block block(layout.ins, layout.outs, 40);
        for (AudioBusBuffers& bus : block.outBuses)
            bus.silenceFlags = ~uint64_t{0};  // a claim of silence changes nothing
        host::ParameterChanges changes({{gain, 0, 0.9}}), same({{gain, 0, 0.9}});
        block.data.inputParameterChanges = &changes;
        ASSERT_EQ(p.process(&block.data), kResultOk);
        // For outputs {0, 0, 2} this is the first channel of the third bus: the first channel
        // found is used, whichever bus it sits on.
        EXPECT_EQ(block.outSamples[0], mono.run(block.inSamples[0], &same)) << "the first channels are filtered";
        // Unlike the silence path, which clears every output channel, filtering writes one channel
        // and leaves the others alone.
        for (size_t k = 1; k < block.outSamples.size(); ++k)
            EXPECT_EQ(block.outSamples[k], std::vector<float>(40, sentinel)) << "output channel " << k;
        for (const AudioBusBuffers& bus : block.outBuses)
            EXPECT_EQ(bus.silenceFlags, ~uint64_t{0});
    }
}

// A block that leaves a slot without a pointer: the outputs that exist get
// silence and the engine does not run (the next block shows its memory untouched).
TEST(ProcessorBuffers, AMissingInputOrOutputMeansSilenceAndNoEngine)
{
    const struct {
        const char* what;
        std::function<void(Block&)> breakIt;
        bool outputExists;
    } cases[] = {
        {"no input bus", [](Block& b) { b.data.numInputs = 0; }, true},
        {"negative input count", [](Block& b) { b.data.numInputs = -1; }, true},
        {"null inputs", [](Block& b) { b.data.inputs = nullptr; }, true},
        {"input bus without channels", [](Block& b) { b.inBuses[0].numChannels = 0; }, true},
        {"input bus with a negative channel count", [](Block& b) { b.inBuses[0].numChannels = -3; }, true},
        {"null channel array", [](Block& b) { b.inBuses[0].channelBuffers32 = nullptr; }, true},
        {"null input channel", [](Block& b) { b.inPointers[0][0] = nullptr; }, true},
        {"no output bus", [](Block& b) { b.data.numOutputs = 0; }, false},
        {"null outputs", [](Block& b) { b.data.outputs = nullptr; }, false},
        {"output bus without channels", [](Block& b) { b.outBuses[0].numChannels = 0; }, false},
        {"null output channel array", [](Block& b) { b.outBuses[0].channelBuffers32 = nullptr; }, false},
        {"null output channel", [](Block& b) { b.outPointers[0][0] = nullptr; }, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        ProcessorUnderTest p, reference;
        p.activate();
        reference.activate();
        Block broken({1}, {1}, 32);
        t.breakIt(broken);
        host::ParameterChanges changes({{gain, 0, 0.9}}), same({{gain, 0, 0.9}});
        broken.data.inputParameterChanges = &changes;
        ASSERT_EQ(p.process(&broken.data), kResultOk);
        EXPECT_EQ(broken.outSamples[0], std::vector<float>(32, t.outputExists ? 0.0f : sentinel));
        EXPECT_EQ(p.values(), defaultsWith(gain, 16.0f)) << "the changes still apply";
        // The reference filters its first block with the same change.
        const std::vector<float> in = noise(64, 9);
        float unused = 0.0f;
        reference.processMono(&unused, &unused, 0, &same);
        EXPECT_EQ(p.run(in), reference.run(in));
    }
}

TEST(ProcessorBuffers, ANegativeSampleCountTouchesNoBuffer)
{
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "processing" : "silence");
        ProcessorUnderTest p, reference;
        if (active) {
            p.activate();
            reference.activate();
        }
        Block block({1}, {2}, 16);
        block.data.numSamples = -5;
        host::ParameterChanges changes({{cutoff, 0, 0.0}}), same({{cutoff, 0, 0.0}});
        block.data.inputParameterChanges = &changes;
        EXPECT_EQ(p.process(&block.data), kResultOk);
        for (const auto& channel : block.outSamples)
            EXPECT_EQ(channel, std::vector<float>(16, sentinel));
        EXPECT_EQ(p.values(), defaultsWith(cutoff, 20.0f));
        const std::vector<float> in = noise(64, 4);
        float unused = 0.0f;
        reference.processMono(&unused, &unused, 0, &same);
        EXPECT_EQ(p.run(in), reference.run(in));
    }
}

// ---- hosts that send other samples than the negotiated 32-bit floats ----

// A block of 64-bit buffers (or of an unknown width) with processing on and a
// change: only 64-bit zeros in the outputs come back, kInvalidArgument, and
// neither the values nor the engine moved (the next 32-bit block shows it).
TEST(ProcessorSampleSize, ABlockOfAnotherWidthIsNeverReadAsFloats)
{
    for (int32_t size : {int32_t{kSample64}, 2, -1}) {
        SCOPED_TRACE(size);
        ProcessorUnderTest p, reference;
        p.activate();
        reference.activate();
        std::vector<double> in(32, 0.5), out(32, 1e300), inBefore = in;
        double* inChannels[1] = {in.data()};
        double* outChannels[1] = {out.data()};
        AudioBusBuffers inBus{}, outBus{};
        inBus.numChannels = outBus.numChannels = 1;
        inBus.channelBuffers64 = inChannels;
        outBus.channelBuffers64 = outChannels;
        host::ParameterChanges changes({{gain, 0, 0.9}, {cutoff, 5, 0.1}});
        ProcessData data{};
        data.symbolicSampleSize = size;
        data.numSamples = 32;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = &changes;
        EXPECT_EQ(p.process(&data), kInvalidArgument);
        EXPECT_EQ(out, std::vector<double>(32, size == kSample64 ? 0.0 : 1e300)) << "silence in the buffers' width";
        EXPECT_EQ(in, inBefore);
        EXPECT_EQ(p.values(), Values::defaults());
        const std::vector<float> block = noise(64, 6);
        host::ParameterChanges later({{gain, 0, 0.9}}), same({{gain, 0, 0.9}});
        EXPECT_EQ(p.run(block, &later), reference.run(block, &same));
    }
}

// ---- a hostile change list ----

// Claims two billion queues; only the first holds a point. The call reads a
// bounded number of them, and the first still counts.
struct EndlessChanges : IParameterChanges {
    // The base record holds just a pointer to the function table, as the C interface expects. The
    // table's functions get that base pointer back and cast it to this type to reach the counter
    // and the real queue.
    EndlessChanges()
        : IParameterChanges{&vtbl}
    {
    }
    static tresult query(IParameterChanges*, const char*, void** obj)
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // Serves as both addRef and release. The object lives on the test's stack, so its lifetime
    // does not depend on a count and a constant will do.
    static uint32_t refs(IParameterChanges*) { return 1; }
    static int32_t count(IParameterChanges*) { return std::numeric_limits<int32_t>::max(); }
    static IParamValueQueue* data(IParameterChanges* self, int32_t index)
    {
        auto* me = static_cast<EndlessChanges*>(self);
        ++me->reads;
        // The one real queue comes first, so it lies within any bound that reads at all; every
        // later index returns null, which the processor has to skip.
        return index == 0 ? &me->first.queue(0) : nullptr;
    }
    static IParamValueQueue* add(IParameterChanges*, const ParamID*, int32_t*) { return nullptr; }
    static constexpr IParameterChangesVtbl vtbl = {query, refs, refs, count, data, add};

    host::ParameterChanges first{{{gain, 0, 1.0}}};
    long reads = 0;
};

TEST(ProcessorChanges, AListClaimingBillionsOfQueuesIsReadOnlyUpToABound)
{
    ProcessorUnderTest p;
    p.activate();
    EndlessChanges changes;
    p.run(ones(32), &changes);
    EXPECT_GT(changes.reads, 2);
    EXPECT_LE(changes.reads, 2 * 1024) << "queues read by the two calls around the block";
    EXPECT_EQ(p.values(), defaultsWith(gain, 20.0f));
}

}  // namespace
}  // namespace proc
