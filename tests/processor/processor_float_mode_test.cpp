// The floating-point mode of the thread that calls process: denormals are
// flushed inside the call, and the caller gets its own mode back, whichever
// mode it entered with.
#include <cmath>
#include <limits>
#include <thread>

#include "tests/processor/processor_under_test.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace proc {
namespace {

#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)

// The control register, read and written here without the module's code.
#if defined(__x86_64__) || defined(_M_X64)

using ControlWord = uint32_t;  // MXCSR
constexpr ControlWord ftz = 0x8000, daz = 0x40;
constexpr ControlWord flushBits = ftz | daz;
constexpr ControlWord roundTowardZero = 0x6000;
constexpr ControlWord statusFlags = 0x3F;  // sticky exception bits, set by any arithmetic
constexpr ControlWord entryModes[] = {0, ftz | daz, ftz, daz, roundTowardZero, roundTowardZero | ftz | daz};

ControlWord readControl()
{
    return _mm_getcsr();
}
void writeControl(ControlWord word)
{
    _mm_setcsr(word);
}

#else

using ControlWord = uint64_t;  // FPCR; its exception flags live in FPSR
constexpr ControlWord fz = ControlWord{1} << 24;
constexpr ControlWord defaultNan = ControlWord{1} << 25;
constexpr ControlWord flushBits = fz;
constexpr ControlWord roundTowardZero = ControlWord{3} << 22;
constexpr ControlWord statusFlags = 0;
constexpr ControlWord entryModes[] = {0, fz, roundTowardZero, roundTowardZero | fz, defaultNan, defaultNan | fz};

ControlWord readControl()
{
    ControlWord word;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(word));
    return word;
}
void writeControl(ControlWord word)
{
    __asm__ __volatile__("msr fpcr, %0" : : "r"(word));
}

#endif

// Every bit an entry mode may set.
constexpr ControlWord modeBits = entryModes[1] | entryModes[2] | entryModes[3] | entryModes[4] | entryModes[5];

struct Call {
    ControlWord entered, left;  // the register before and after the call
    std::vector<float> out;
};

// Runs one block on a thread of its own that enters with `mode` in the register.
Call processFrom(ProcessorUnderTest& p, ControlWord mode, const std::vector<float>& in)
{
    Call call{0, 0, std::vector<float>(in.size(), -1.0f)};
    std::thread audio([&] {
        writeControl((readControl() & ~(modeBits | statusFlags)) | mode);
        host::ParameterChanges changes({{gain, 0, 0.5}});
        call.entered = readControl();
        p.processMono(in.data(), call.out.data(), static_cast<int32_t>(in.size()), &changes);
        call.left = readControl();
    });
    audio.join();
    return call;
}

TEST(ProcessorFloatMode, TheCallersFlushBitsComeBackAsTheyWere)
{
    for (bool active : {true, false}) {
        for (ControlWord mode : entryModes) {
            SCOPED_TRACE(testing::Message()
                         << std::hex << "mode 0x" << mode << (active ? ", processing" : ", silence"));
            ProcessorUnderTest p;
            if (active)
                p.activate();
            const Call call = processFrom(p, mode, noise(64));
            EXPECT_EQ(call.entered & modeBits, mode) << "the thread entered with the mode asked for";
            EXPECT_EQ(call.left & flushBits, mode & flushBits);
            EXPECT_EQ(call.left & ~statusFlags, call.entered & ~statusFlags) << "every other bit is left alone";
        }
    }
}

TEST(ProcessorFloatMode, DenormalsAreFlushedInsideTheCall)
{
    // At 0 dB the shelf passes its input: a subnormal input comes out as
    // itself unless the call flushes it.
    ProcessorUnderTest p;
    p.activate();
    const std::vector<float> tiny(32, 1e-40f);
    ASSERT_LT(std::fabs(tiny[0]), std::numeric_limits<float>::min());
    const std::vector<float> out = processFrom(p, 0, tiny).out;
    for (float sample : out)
        EXPECT_EQ(sample, 0.0f);
}

#else

TEST(ProcessorFloatMode, OnlyOnX86_64AndAarch64)
{
    GTEST_SKIP() << "the registers tested here are x86-64's MXCSR and aarch64's FPCR";
}

#endif

}  // namespace
}  // namespace proc
