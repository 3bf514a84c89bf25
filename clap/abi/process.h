// One process call: clap_process, the audio buffers and the status codes.
#pragma once

#include "clap/abi/events.h"

using clap_process_status = int32_t;
inline constexpr clap_process_status CLAP_PROCESS_ERROR = 0;                  // failed: the host throws the output away
inline constexpr clap_process_status CLAP_PROCESS_CONTINUE = 1;               // keep calling (always correct)
inline constexpr clap_process_status CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2;  // keep calling while output isn't silent
inline constexpr clap_process_status CLAP_PROCESS_TAIL = 3;                   // the tail extension decides
inline constexpr clap_process_status CLAP_PROCESS_SLEEP = 4;  // no call needed until new events or input

// One port's channels. Input and output channels may be the same memory
// (in-place); input samples are always filled, whatever constant_mask says.
struct clap_audio_buffer {
    float** data32;   // one pointer per channel, or NULL; 32-bit float is mandatory
    double** data64;  // the same for 64-bit ports, or NULL; only one of the two is set
    uint32_t channel_count;
    uint32_t latency;        // samples to or from the audio interface (information only)
    uint64_t constant_mask;  // bit i: channel i holds sample 0 throughout; the output's is written every block
};
using clap_audio_buffer_t = clap_audio_buffer;
static_assert(sizeof(clap_audio_buffer) == 32 && alignof(clap_audio_buffer) == 8);
static_assert(offsetof(clap_audio_buffer, data64) == 8 && offsetof(clap_audio_buffer, channel_count) == 16);
static_assert(offsetof(clap_audio_buffer, latency) == 20 && offsetof(clap_audio_buffer, constant_mask) == 24);

// The plug-in writes only the output buffers (samples and constant_mask).
struct clap_process {
    int64_t steady_time;                    // -1 if unknown, else >= 0 and growing by at least frames_count per call
    uint32_t frames_count;                  // frames in this block
    const clap_event_transport* transport;  // the transport at frame 0; NULL = free-running
    const clap_audio_buffer* audio_inputs;  // one per input port, in audio-ports order
    clap_audio_buffer* audio_outputs;       // one per output port
    uint32_t audio_inputs_count;            // should equal the audio-ports counts
    uint32_t audio_outputs_count;
    const clap_input_events* in_events;    // this block's events, sorted by time
    const clap_output_events* out_events;  // for events the plug-in emits, in time order
};
using clap_process_t = clap_process;
static_assert(sizeof(clap_process) == 64 && alignof(clap_process) == 8);
static_assert(offsetof(clap_process, frames_count) == 8 && offsetof(clap_process, transport) == 16);
static_assert(offsetof(clap_process, audio_inputs) == 24 && offsetof(clap_process, audio_outputs) == 32);
static_assert(offsetof(clap_process, audio_inputs_count) == 40);
static_assert(offsetof(clap_process, audio_outputs_count) == 44);
static_assert(offsetof(clap_process, in_events) == 48 && offsetof(clap_process, out_events) == 56);
