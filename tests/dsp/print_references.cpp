// Prints the reference blocks of tests/support/engine_references.h as the
// engine makes them now, in the form that file holds them, and says whether
// they still agree. For a change of the smoothing: run it, check the values
// against the new steps by hand, then replace the constants.
#include <cstdio>
#include <cstring>

#include "tests/support/engine_references.h"

namespace {

bool print(const char* name, bool gainBeforeActivation, const uint32_t (&held)[4])
{
    float out[4];
    test::renderReference(gainBeforeActivation, out);
    bool same = true;
    std::printf("inline constexpr uint32_t %s[4] = {", name);
    for (int i = 0; i < 4; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &out[i], sizeof bits);
        same = same && bits == held[i];
        std::printf("%s0x%08X", i ? ", " : "", bits);
    }
    std::printf("};  // %.8g ... %.8g%s\n", out[0], out[3], same ? "" : "  (differs from the file)");
    return same;
}

}  // namespace

int main()
{
    const bool gliding = print("referenceGlidingBits", false, test::referenceGlidingBits);
    const bool settled = print("referenceSettledBits", true, test::referenceSettledBits);
    return gliding && settled ? 0 : 1;
}
