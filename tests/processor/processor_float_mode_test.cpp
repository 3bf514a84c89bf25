// The floating-point mode of the thread that calls process: denormals are
// flushed inside the call, and the caller gets its own mode back.
#include <cmath>
#include <limits>
#include <thread>

#include "tests/processor/processor_under_test.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace proc {
namespace {

#if defined(__x86_64__) || defined(_M_X64)

constexpr uint32_t ftz = 0x8000, daz = 0x40;
constexpr uint32_t roundTowardZero = 0x6000;
constexpr uint32_t exceptionFlags = 0x3F;  // sticky status bits, set by any arithmetic

struct Call {
    uint32_t entered, left;  // MXCSR before and after the call
    std::vector<float> out;
};

// Runs one block on a thread of its own that enters with `mode` in MXCSR.
Call processFrom(ProcessorUnderTest& p, uint32_t mode, const std::vector<float>& in)
{
    Call call{0, 0, std::vector<float>(in.size(), -1.0f)};
    std::thread audio([&] {
        _mm_setcsr((_mm_getcsr() & ~(ftz | daz | roundTowardZero | exceptionFlags)) | mode);
        host::ParameterChanges changes({{gain, 0, 0.5}});
        call.entered = _mm_getcsr();
        p.processMono(in.data(), call.out.data(), static_cast<int32_t>(in.size()), &changes);
        call.left = _mm_getcsr();
    });
    audio.join();
    return call;
}

TEST(ProcessorFloatMode, TheCallersFlushBitsComeBackAsTheyWere)
{
    const uint32_t modes[] = {0, ftz | daz, ftz, daz, roundTowardZero, roundTowardZero | ftz | daz};
    for (bool active : {true, false}) {
        for (uint32_t mode : modes) {
            SCOPED_TRACE(testing::Message() << std::hex << "mode 0x" << mode << (active ? ", processing" : ", silence"));
            ProcessorUnderTest p;
            if (active)
                p.activate();
            const Call call = processFrom(p, mode, noise(64));
            EXPECT_EQ(call.left & (ftz | daz), mode & (ftz | daz));
            EXPECT_EQ(call.left & ~exceptionFlags, call.entered & ~exceptionFlags) << "every other bit is left alone";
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

TEST(ProcessorFloatMode, OnlyOnX86_64)
{
    GTEST_SKIP() << "the register tested here is x86-64's MXCSR";
}

#endif

}  // namespace
}  // namespace proc
