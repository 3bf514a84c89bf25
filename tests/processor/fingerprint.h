// One number for many samples: FNV-1a over the four bytes of each sample,
// lowest byte first, so that the number does not depend on the machine's
// byte order.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/bundle.h"

namespace proc {

class Fingerprint {
public:
    void add(const std::vector<float>& samples)
    {
        for (float sample : samples)
            for (int shift = 0; shift < 32; shift += 8)
                hash_ = (hash_ ^ ((test::floatBits(sample) >> shift) & 0xFF)) * 0x100000001B3ull;
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace proc
