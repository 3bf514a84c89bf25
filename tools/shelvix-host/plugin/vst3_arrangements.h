// The standard VST 3 speaker arrangements of up to 8 channels, as a host
// offers them to a multichannel plug-in: each a bitset of speakers whose
// channel count is its number of set bits.
#pragma once

#include <string>
#include <vector>

#include "vst3/abi/types.h"

namespace shelvix_host {

struct NamedArrangement {
    SpeakerArrangement bits;
    const char* name;  // as the SDK displays it: "Mono", "Stereo", "5.1"
};

// Every standard arrangement, by channel count, the common form of a count first.
const std::vector<NamedArrangement>& standardArrangements();

int channelCountOf(SpeakerArrangement arrangement);

// "5.1", or the bits in hexadecimal for an arrangement without a name.
std::string arrangementName(SpeakerArrangement arrangement);

}  // namespace shelvix_host
