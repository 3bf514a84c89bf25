// Events: the header every event starts with, the core events a parameter
// plug-in meets, and the lists that carry them. An event is copyable as its
// header's size in raw bytes.
#pragma once

#include "clap/abi/version.h"

inline constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;  // other spaces come from the event registry

// Event types in the core space.
enum : uint16_t {
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12,
};

// Bits of clap_event_header::flags.
inline constexpr uint32_t CLAP_EVENT_IS_LIVE = 1;      // a live user action
inline constexpr uint32_t CLAP_EVENT_DONT_RECORD = 2;  // not to be recorded as automation

struct clap_event_header {
    uint32_t size;      // the whole event in bytes, header included
    uint32_t time;      // frame offset within the block; applies from that frame on
    uint16_t space_id;  // CLAP_CORE_EVENT_SPACE_ID for the types above
    uint16_t type;      // type within the space
    uint32_t flags;     // CLAP_EVENT_IS_LIVE, CLAP_EVENT_DONT_RECORD
};
using clap_event_header_t = clap_event_header;
static_assert(sizeof(clap_event_header) == 16 && alignof(clap_event_header) == 4);
static_assert(offsetof(clap_event_header, time) == 4 && offsetof(clap_event_header, space_id) == 8);
static_assert(offsetof(clap_event_header, type) == 10 && offsetof(clap_event_header, flags) == 12);

// A new parameter value. A global change has all four address fields at -1;
// a plug-in without per-note, key, channel or port parameters treats every
// event as global.
struct clap_event_param_value {
    clap_event_header header;  // type CLAP_EVENT_PARAM_VALUE
    clap_id param_id;          // clap_param_info::id
    void* cookie;              // clap_param_info::cookie, or NULL
    int32_t note_id;           // -1 = any
    int16_t port_index;        // -1 = any
    int16_t channel;           // -1 = any, else 0..15
    int16_t key;               // -1 = any, else 0..127
    double value;              // the new value, in the parameter's plain units
};
using clap_event_param_value_t = clap_event_param_value;
static_assert(sizeof(clap_event_param_value) == 56 && alignof(clap_event_param_value) == 8);
static_assert(offsetof(clap_event_param_value, param_id) == 16 && offsetof(clap_event_param_value, cookie) == 24);
static_assert(offsetof(clap_event_param_value, note_id) == 32);
static_assert(offsetof(clap_event_param_value, port_index) == 36);
static_assert(offsetof(clap_event_param_value, channel) == 38 && offsetof(clap_event_param_value, key) == 40);
static_assert(offsetof(clap_event_param_value, value) == 48);

// A modulation offset, only for parameters flagged modulatable; the value heard is value + amount.
struct clap_event_param_mod {
    clap_event_header header;  // type CLAP_EVENT_PARAM_MOD
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double amount;  // plain offset
};
using clap_event_param_mod_t = clap_event_param_mod;
static_assert(sizeof(clap_event_param_mod) == 56 && alignof(clap_event_param_mod) == 8);
static_assert(offsetof(clap_event_param_mod, param_id) == 16 && offsetof(clap_event_param_mod, cookie) == 24);
static_assert(offsetof(clap_event_param_mod, note_id) == 32 && offsetof(clap_event_param_mod, port_index) == 36);
static_assert(offsetof(clap_event_param_mod, channel) == 38 && offsetof(clap_event_param_mod, key) == 40);
static_assert(offsetof(clap_event_param_mod, amount) == 48);

// Brackets a user's drag of a control.
struct clap_event_param_gesture {
    clap_event_header header;  // type CLAP_EVENT_PARAM_GESTURE_BEGIN or _END
    clap_id param_id;
};
using clap_event_param_gesture_t = clap_event_param_gesture;
static_assert(sizeof(clap_event_param_gesture) == 20 && alignof(clap_event_param_gesture) == 4);
static_assert(offsetof(clap_event_param_gesture, param_id) == 16);

using clap_beattime = int64_t;  // beats x 2^31
using clap_sectime = int64_t;   // seconds x 2^31

// Bits of clap_event_transport::flags.
inline constexpr uint32_t CLAP_TRANSPORT_HAS_TEMPO = 1;
inline constexpr uint32_t CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 2;
inline constexpr uint32_t CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 4;
inline constexpr uint32_t CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 8;
inline constexpr uint32_t CLAP_TRANSPORT_IS_PLAYING = 16;
inline constexpr uint32_t CLAP_TRANSPORT_IS_RECORDING = 32;
inline constexpr uint32_t CLAP_TRANSPORT_IS_LOOP_ACTIVE = 64;
inline constexpr uint32_t CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 128;

// The transport (a filter ignores it).
struct clap_event_transport {
    clap_event_header header;  // type CLAP_EVENT_TRANSPORT
    uint32_t flags;            // CLAP_TRANSPORT_* bits
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;      // beats per minute
    double tempo_inc;  // tempo change per sample
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
};
using clap_event_transport_t = clap_event_transport;
static_assert(sizeof(clap_event_transport) == 104 && alignof(clap_event_transport) == 8);
static_assert(offsetof(clap_event_transport, flags) == 16);
static_assert(offsetof(clap_event_transport, song_pos_beats) == 24);
static_assert(offsetof(clap_event_transport, song_pos_seconds) == 32);
static_assert(offsetof(clap_event_transport, tempo) == 40 && offsetof(clap_event_transport, tempo_inc) == 48);
static_assert(offsetof(clap_event_transport, loop_start_beats) == 56);
static_assert(offsetof(clap_event_transport, loop_end_beats) == 64);
static_assert(offsetof(clap_event_transport, loop_start_seconds) == 72);
static_assert(offsetof(clap_event_transport, loop_end_seconds) == 80);
static_assert(offsetof(clap_event_transport, bar_start) == 88);
static_assert(offsetof(clap_event_transport, bar_number) == 96);
static_assert(offsetof(clap_event_transport, tsig_num) == 100 && offsetof(clap_event_transport, tsig_denom) == 102);

// The host's events for one process or flush call; each function takes the list first.
struct clap_input_events {
    void* ctx;  // the host's
    // the number of events
    uint32_t (*size)(const clap_input_events* list);
    // the event at index, owned by the list and valid until the call returns; sorted by time
    const clap_event_header* (*get)(const clap_input_events* list, uint32_t index);
};
using clap_input_events_t = clap_input_events;
static_assert(sizeof(clap_input_events) == 24 && alignof(clap_input_events) == 8);
static_assert(offsetof(clap_input_events, size) == 8 && offsetof(clap_input_events, get) == 16);

struct clap_output_events {
    void* ctx;  // the host's
    // the host copies header.size bytes; false = refused. Push in time order.
    bool (*try_push)(const clap_output_events* list, const clap_event_header* event);
};
using clap_output_events_t = clap_output_events;
static_assert(sizeof(clap_output_events) == 16 && alignof(clap_output_events) == 8);
static_assert(offsetof(clap_output_events, try_push) == 8);
