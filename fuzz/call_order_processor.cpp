// The processor's calls: lifecycle, buses, processing, state and the
// constant queries, each held to the model.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/state_format.h"
#include "fuzz/call_order_session.h"
#include "fuzz/hostile_block.h"
#include "fuzz/hostile_changes.h"
#include "fuzz/hostile_stream.h"
#include "fuzz/parameter_model.h"
#include "fuzz/plugin_pair.h"

namespace fuzz {

// For example, byte 6 gives 6 % 4 - 1 = 1. A byte from 0xF0 up takes four more bytes as the
// number. Once the input has run out, byte() answers 0 and the result is -1.
int32_t smallFrom(Input& in)
{
    const uint8_t b = in.byte();
    return b < 0xF0 ? static_cast<int32_t>(b % 4) - 1 : in.i32();  // -1..2, or anything
}

void Session::activateBus(Input& in)
{
    // The declarators are evaluated from left to right, so the input supplies type, direction and
    // index in that order.
    const int32_t type = smallFrom(in), dir = smallFrom(in), index = smallFrom(in);
    // Any byte goes through as the flag; the model treats every nonzero value as active.
    const TBool state = in.byte();
    const tresult result = component()->lpVtbl->activateBus(component(), type, dir, index, state);
    const bool valid = type == kAudio && index == 0 && (dir == kInput || dir == kOutput);
    FUZZ_REQUIRE(result == (valid ? kResultOk : kInvalidArgument), "activateBus(%d, %d, %d) answered %d", type, dir,
                 index, result);
    // Only the bus flag changes. Whether audio is processed is settled at the next
    // setActive(true), not here.
    if (valid)
        (dir == kInput ? proc_.inputBus : proc_.outputBus) = state != 0;
}

void Session::setBusArrangements(Input& in)
{
    static const SpeakerArrangement arrangements[] = {kMono, kMono, kStereo, 0, 0x7, ~SpeakerArrangement{0}};
    // The remainder keeps its sign, so the counts run from -4 to 4; -7, for instance, becomes -2.
    const int32_t numIns = smallFrom(in) % 5, numOuts = smallFrom(in) % 5;
    // Allocated at exactly the count announced, so that AddressSanitizer catches a read past it. A
    // negative count gets an allocation of zero bytes.
    auto* ins = static_cast<SpeakerArrangement*>(malloc(sizeof(SpeakerArrangement) * (numIns > 0 ? numIns : 0)));
    auto* outs = static_cast<SpeakerArrangement*>(malloc(sizeof(SpeakerArrangement) * (numOuts > 0 ? numOuts : 0)));
    for (int32_t i = 0; i < numIns; ++i)
        ins[i] = in.pick(arrangements);
    for (int32_t i = 0; i < numOuts; ++i)
        outs[i] = in.pick(arrangements);
    const tresult result = audio()->lpVtbl->setBusArrangements(audio(), ins, numIns, outs, numOuts);
    tresult expected = kResultFalse;
    // Negative counts come first because they call for a different answer than a layout that is
    // merely refused. The arrays are read only when both counts are 1, so element 0 exists.
    if (numIns < 0 || numOuts < 0)
        expected = kInvalidArgument;
    else if (numIns == 1 && numOuts == 1 && ins[0] == kMono && outs[0] == kMono)
        expected = kResultOk;
    // Freed only after the expected answer has been worked out from their contents.
    free(ins);
    free(outs);
    FUZZ_REQUIRE(result == expected, "setBusArrangements(%d, %d) answered %d", numIns, numOuts, result);
}

// The model records nothing from this call, so no later expectation depends on which setup was
// accepted. Any of the three answers below passes; the call must just return one of them.
void Session::setupProcessing(Input& in)
{
    static const double rates[] = {44100, 48000, 96000, 192000, 8000, 768000, 1, 0, -48000, 1e-300, 1e300};
    ProcessSetup setup;
    setup.processMode = in.byte() % 4;
    setup.symbolicSampleSize = in.byte() % 3;
    setup.maxSamplesPerBlock = in.byte() < 0xF0 ? 512 : in.i32();
    setup.sampleRate = in.byte() < 0xC0 ? in.pick(rates) : in.f64();
    const tresult result = audio()->lpVtbl->setupProcessing(audio(), &setup);
    // A rate the filters cannot run at may be refused.
    FUZZ_REQUIRE(result == kResultOk || result == kInvalidArgument || result == kResultFalse,
                 "setupProcessing answered %d", result);
}

void Session::setActive(Input& in)
{
    // Two of the three remainders activate, so active stretches are the more common ones.
    const TBool state = in.byte() % 3 ? 1 : 0;
    const tresult result = component()->lpVtbl->setActive(component(), state);
    FUZZ_REQUIRE(result == kResultOk, "setActive answered %d", result);
    // The bus flags are sampled at activation. Switching a bus off later does not alter
    // processing, and neither does setActive(false): the model goes on expecting filtered output
    // until the next activation or a successful initialize.
    if (state) {
        proc_.processing = proc_.inputBus && proc_.outputBus;
    }
}

// Runs one block and then brings the model's values up to date. One byte sets several choices: bit
// 0 leaves out the parameter changes, bit 1 allows odd buffer layouts, and values from 0xF0 up
// make the block size negative.
void Session::process(Input& in)
{
    const uint8_t b = in.byte();
    // Gives 0 to 255 samples, or -1 to -256: a second byte of 0 becomes -1 and one of 255 becomes
    // -256.
    const int32_t numSamples = b < 0xF0 ? static_cast<int32_t>(in.byte()) : -static_cast<int32_t>(in.byte()) - 1;
    HostileChanges changes;
    const bool noChanges = b & 1;
    if (!noChanges)
        changes.fill(in, numSamples);
    HostileBlock block(in, numSamples, b & 2);
    block.data.inputParameterChanges = noChanges ? nullptr : &changes;
    // Filtered output is expected only if both buses were active at activation, the size is not
    // negative and both sides offer a usable first channel. Otherwise check applies its rules for
    // silence or an untouched block.
    const bool engineRan = proc_.processing && numSamples >= 0 && block.engineInput() && block.engineOutput();
    // Read before and after the call, because process may alter the mode for its own work but must
    // restore it for the host's thread.
    const uint32_t mode = floatingPointMode();
    const tresult result = audio()->lpVtbl->process(audio(), &block.data);
    FUZZ_REQUIRE(floatingPointMode() == mode, "process changed the thread's floating-point mode");
    FUZZ_REQUIRE(result == kResultOk, "process answered %d", result);
    // A bad sample spoils only its own block.
    block.check(engineRan, block.maxAbsInput <= finiteInputBound);
    // Two passes over the same queues: points at the start of the block first, then each queue's
    // last later point, so the later value wins even across queues with the same ID. This happens
    // even if the engine did not run: silent and negative-sized blocks still take parameter
    // changes.
    if (!noChanges) {
        applyChanges(changes, true, proc_.values);
        applyChanges(changes, false, proc_.values);
    }
}

void Session::setState(Input& in)
{
    // Mostly asks for exactly stateSize bytes, the length getState must produce, and otherwise for
    // a length below stateSizeMax + 8. The next line cuts this to the bytes available.
    std::vector<uint8_t> bytes(in.byte() < 0xE0 ? stateSize : in.byte() % (stateSizeMax + 8));
    bytes.resize(in.take(bytes.data(), bytes.size()));
    HostileStream stream(StreamScript{}, bytes);
    const tresult result = component()->lpVtbl->setState(component(), &stream);
    float loaded[parameterCount];
    const bool accept = stateValues(bytes, loaded);
    FUZZ_REQUIRE(result == (accept ? kResultOk : kResultFalse), "setState of %zu bytes answered %d", bytes.size(),
                 result);
    // The processor model holds floats, so the adjusted value is narrowed here, whereas the
    // controller model keeps it as a double. A refused state changes nothing.
    for (uint64_t k = 0; accept && k < parameterCount; ++k)
        proc_.values[k] = static_cast<float>(adjustedPlain(static_cast<int>(k), loaded[k]));
}

void Session::getState()
{
    HostileStream stream(StreamScript{}, {});
    const tresult result = component()->lpVtbl->getState(component(), &stream);
    FUZZ_REQUIRE(result == kResultOk && stream.bytes.size() == stateSize, "getState answered %d", result);
    float held[parameterCount];
    // The saved bytes must be accepted by the same parser that judges loaded states, so whatever
    // is saved can be loaded again.
    FUZZ_REQUIRE(stateValues(stream.bytes, held) && allInRange(held), "saved %s", valuesText(held).c_str());
    // Compared bit for bit: 0 and -0 count as different. The model therefore has to track the sign
    // of a zero too.
    FUZZ_REQUIRE(std::memcmp(held, proc_.values, sizeof held) == 0, "saved %s, expected %s", valuesText(held).c_str(),
                 valuesText(proc_.values).c_str());
}

void Session::processorQueries(Input& in)
{
    IComponent* c = component();
    IAudioProcessor* a = audio();
    // Read for every case and reused freely: type also serves as the sample size and as the I/O
    // mode below.
    const int32_t type = smallFrom(in), dir = smallFrom(in), index = smallFrom(in);
    const bool audioDir = dir == kInput || dir == kOutput;
    switch (in.byte() % 8) {
    case 0:
        FUZZ_REQUIRE(c->lpVtbl->getBusCount(c, type, dir) == (type == kAudio && audioDir ? 1 : 0), "getBusCount");
        break;
    case 1: {
        BusInfo info;
        // On a refusal the first byte must still hold this pattern.
        std::memset(&info, 0x5C, sizeof info);
        const tresult result = c->lpVtbl->getBusInfo(c, type, dir, index, &info);
        if (type == kAudio && index == 0 && audioDir)
            FUZZ_REQUIRE(result == kResultOk && info.mediaType == kAudio && info.direction == dir &&
                             info.channelCount == 1 && info.busType == kMain && info.flags == kDefaultActive,
                         "getBusInfo(%d, %d, %d) answered %d", type, dir, index, result);
        else
            FUZZ_REQUIRE(result == kInvalidArgument && reinterpret_cast<uint8_t*>(&info)[0] == 0x5C,
                         "getBusInfo(%d, %d, %d) answered %d", type, dir, index, result);
        break;
    }
    case 2: {
        // Stays in place when the direction or index is invalid, and must become kMono when both
        // are valid.
        SpeakerArrangement arr = 12345;
        const tresult result = a->lpVtbl->getBusArrangement(a, dir, index, &arr);
        const bool valid = audioDir && index == 0;
        FUZZ_REQUIRE(result == (valid ? kResultOk : kInvalidArgument) && arr == (valid ? kMono : 12345),
                     "getBusArrangement(%d, %d) answered %d", dir, index, result);
        break;
    }
    case 3:
        FUZZ_REQUIRE(a->lpVtbl->canProcessSampleSize(a, type) == (type == kSample32 ? kResultOk : kNotImplemented),
                     "canProcessSampleSize(%d)", type);
        break;
    case 4: {
        char cid[16];
        FUZZ_REQUIRE(c->lpVtbl->getControllerClassId(c, nullptr) == kResultFalse, "getControllerClassId(null)");
        PClassInfo info{};
        // The ID the processor names must be that of the factory's class at index 1, so that a
        // host can create the matching controller.
        factory()->lpVtbl->getClassInfo(factory(), 1, &info);
        FUZZ_REQUIRE(c->lpVtbl->getControllerClassId(c, cid) == kResultOk && std::memcmp(cid, info.cid, 16) == 0,
                     "getControllerClassId names another class");
        break;
    }
    case 5:
        FUZZ_REQUIRE(c->lpVtbl->setIoMode(c, type) == kNotImplemented &&
                         a->lpVtbl->setProcessing(a, in.byte()) == kNotImplemented,
                     "setIoMode or setProcessing");
        break;
    case 6: {
        RoutingInfo inInfo{type, dir, index}, outInfo{};
        FUZZ_REQUIRE(c->lpVtbl->getRoutingInfo(c, &inInfo, &outInfo) == kNotImplemented, "getRoutingInfo");
        break;
    }
    default: {
        auto* r = static_cast<IProcessContextRequirements*>(proc_.faces[2]);
        FUZZ_REQUIRE(a->lpVtbl->getLatencySamples(a) == 0 && a->lpVtbl->getTailSamples(a) == 0 &&
                         r->lpVtbl->getProcessContextRequirements(r) == 0,
                     "latency, tail or context requirements");
        break;
    }
    }
}

// Unlike terminate, which only clears the initialized flag, a successful initialize also closes
// both buses, ends processing and restores the default values. A process call after terminate
// alone is thus still held to the earlier activation.
void Session::initialize(Input& in)
{
    FUnknown* context = in.byte() < 0xE0 ? silentContext() : nullptr;
    const tresult result = component()->lpVtbl->initialize(component(), context);
    FUZZ_REQUIRE(result == (proc_.initialized ? kResultFalse : kResultOk), "initialize answered %d", result);
    if (result != kResultOk)
        return;
    // A null context gives kResultOk but leaves the model uninitialized, so the following
    // initialize must succeed as well.
    proc_.initialized = context != nullptr;
    proc_.inputBus = proc_.outputBus = proc_.processing = false;
    setDefaults(proc_.values);
}

}  // namespace fuzz
