/*
 * Holds a fixed table of named speaker bitsets, in which arrangementName() looks up a name, and
 * counts an arrangement's channels from its bits.
 */
#include "tools/shelvix-host/plugin/vst3_arrangements.h"

#include <bit>
#include <cstdio>

namespace shelvix_host {

const std::vector<NamedArrangement>& standardArrangements()
{
    // Order matters to a caller that takes the first match: for 6 channels 0x3f comes before 0x633
    // and 0x137.
    static const std::vector<NamedArrangement> all = {
        {0x80000, "Mono"},    {0x3, "Stereo"},      {0x7, "LRC"},   {0x103, "LRS"},
        {0x33, "Quadro"},     {0x107, "LRCS"},      {0x37, "5.0"},  {0x3f, "5.1"},
        {0x633, "6.0 Music"}, {0x137, "6.0 Cine"},  {0x637, "7.0"}, {0xf7, "7.0 SDDS"},
        {0x13f, "6.1 Cine"},  {0x63b, "6.1 Music"}, {0x63f, "7.1"}, {0xff, "7.1 SDDS"},
    };
    return all;
}

int channelCountOf(SpeakerArrangement arrangement)
{
    // 0x3f has six bits set, so "5.1" is 6 channels; an empty arrangement gives 0.
    return std::popcount(arrangement);
}

std::string arrangementName(SpeakerArrangement arrangement)
{
    for (const NamedArrangement& a : standardArrangements())
        if (a.bits == arrangement)
            return a.name;
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(arrangement));
    return text;
}

}  // namespace shelvix_host
