// Containers (libsndfile's major formats) as users name them, by extension
// or --format word, and what a container can do with the output it is given:
// be written into a pipe, hold more than 4 GiB.
#pragma once

#include <cstdint>
#include <string>

namespace shelvix_host {

// The container a file extension or --format word names, as SF_FORMAT_*:
// wav, rf64, w64, aiff or aif, caf, flac, ogg, au or snd, mp3, and every other
// extension libsndfile lists for a container it writes; 0 for none. Case
// does not matter.
int containerForName(const std::string& word);
// The extension of a path, lower case, without the dot ("" for none).
std::string lowerExtension(const std::string& path);
// "wav, rf64, w64, flac, aiff, caf, ogg, au, mp3 or another container libsndfile writes"
std::string knownContainersText();

// WAV-family containers whose 32-bit sizes cannot pass 4 GiB: WAV, WAVEX.
bool isRiffWave(int container);
// The container libsndfile writes into a pipe as it is (AU, FLAC, Ogg, raw,
// MPEG); WAV into a pipe goes through the tool's own stream instead.
bool streamsIntoPipe(int container);
// Whether `frames` frames of `format` (SF_FORMAT_*) pass what a RIFF WAVE's
// 32-bit sizes hold; frames < 0 (not known) counts as possibly over.
bool mayPassRiffLimit(int format, int channels, int64_t frames);

}  // namespace shelvix_host
