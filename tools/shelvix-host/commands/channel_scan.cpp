#include "tools/shelvix-host/commands/channel_scan.h"

#include <algorithm>

namespace shelvix_host {

uint32_t largestMagnitudeBits(const float* samples, int64_t count)
{
    // Integer compares of the bits order finite magnitudes as the floats do
    // and put NaN and infinity above them all, and they vectorize.
    uint32_t largest = 0;
    for (int64_t i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, samples + i, sizeof bits);
        largest = std::max(largest, bits & 0x7fffffffu);
    }
    return largest;
}

}  // namespace shelvix_host
