// One number for the whole signal path: the bits of every sample of a fixed
// session through real process calls, hashed. The arithmetic is defined bit
// for bit, so every compiler, optimization level and platform (x86-64 and
// aarch64 Linux, Windows) must give this same constant; a platform whose
// four-lane glide, rounding or flush-to-zero differed would change it.
#include <cstdint>

#include "tests/processor/fingerprint.h"
#include "tests/processor/processor_under_test.h"

namespace proc {
namespace {

// Blocks of changing sizes with changes of either parameter, of both at once
// (both glides, the four-lane path) and none (settled), at offset 0 and later,
// across the whole range of both.
void playSession(ProcessorUnderTest& p, Fingerprint& fingerprint, int blocks)
{
    const int32_t sizes[] = {32, 1, 64, 7, 512, 128, 3, 256};
    for (int i = 0; i < blocks; ++i) {
        const int32_t size = sizes[i % 8];
        host::ParameterChanges changes;
        if (i % 5 == 0)
            changes.add({cutoff, 0, ((i * 37) % 101) / 100.0});
        if (i % 7 == 0)
            changes.add({gain, (size - 1) / 2, ((i * 53) % 41) / 40.0});
        if (i % 11 == 0)
            changes.add({gain, size - 1, (i % 3) / 2.0});
        fingerprint.add(p.run(noise(static_cast<size_t>(size), static_cast<uint32_t>(i + 1)), &changes));
    }
}

TEST(ProcessorFingerprint, AFixedSessionGivesTheSameBitsOnEveryPlatform)
{
    ProcessorUnderTest p;
    Fingerprint fingerprint;
    p.activate(44100);
    playSession(p, fingerprint, 400);
    p.component->lpVtbl->setActive(p.component, 0);
    p.activate(96000);
    playSession(p, fingerprint, 200);
    EXPECT_EQ(fingerprint.value(), 0x63EC57DC34C8B139ull) << std::hex << "fingerprint 0x" << fingerprint.value();
}

}  // namespace
}  // namespace proc
