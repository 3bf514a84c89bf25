// The encoding (sample format) of an output file: the one --sample-format
// names, else the input's where the container holds it, else the nearest
// one it holds.
#pragma once

#include <string>

namespace shelvix_host {

// "FLAC (Free Lossless Audio Codec)": the container of a format, by name.
std::string containerName(int format);

// Whether libsndfile writes this format (SF_FORMAT_*), channel count and
// rate. Tried on a file in memory: sf_format_check passes some formats that
// sf_open then refuses, such as MPEG Layer III in WAV.
bool canWrite(int format, int channels, int sampleRate);

// The SF_FORMAT_* subtype of pcm16, pcm24, pcm32, float or double; throws
// UsageError naming them.
int sampleFormatOfName(const std::string& word);

struct OutputEncoding {
    int format = 0;    // container and subtype
    std::string note;  // one line on a change nobody asked for; empty when there is none
};

// The encoding for `container` written with `channels` at `sampleRate` from
// an input in `inputFormat`: `sampleFormat` if given (UsageError when the
// container cannot hold it), else the input's, else the nearest the
// container holds: float for a float or lossy source where it can, 24 bits
// in FLAC. `what` names the output in messages.
OutputEncoding chooseEncoding(int container, int inputFormat, int channels, int sampleRate,
                              const std::string& sampleFormat, const std::string& what);

// What would keep the samples an integer `format` clipped, written where
// OUT is (into a pipe when not `seekable`): "--sample-format float keeps
// them", or the containers that hold float samples at this channel count
// and rate and can be written there; empty when none can.
std::string clippingAdvice(int format, int channels, int sampleRate, bool seekable);

}  // namespace shelvix_host
