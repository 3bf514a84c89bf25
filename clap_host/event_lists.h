// The host's event lists: the input list of one process or flush call, built
// from events in the order given, and the output list that collects what the
// plug-in pushes.
#pragma once

#include <cstdint>
#include <vector>

#include "clap/abi/events.h"

namespace claphost {

class InputEvents {
public:
    InputEvents();
    InputEvents(const InputEvents&) = delete;
    InputEvents& operator=(const InputEvents&) = delete;

    // A global PARAM_VALUE event (every address field -1) at this frame.
    void addParamValue(uint32_t time, clap_id id, double value, void* cookie = nullptr);
    // Any event, copied as header.size bytes (at least the header).
    void add(const clap_event_header& event);
    // These bytes as one event, whatever its header says its size is.
    void addBytes(const void* bytes, size_t length);
    void clear() { events_.clear(); }
    uint32_t size() const { return static_cast<uint32_t>(events_.size()); }
    // The event at index, for a host that edits what it sends.
    clap_event_header& at(uint32_t index) { return *reinterpret_cast<clap_event_header*>(events_[index].data()); }

    const clap_input_events* list() const { return &list_; }

private:
    clap_input_events list_;
    std::vector<std::vector<uint64_t>> events_;  // one aligned copy each
};

// A PARAM_VALUE event as a host fills it for a global change.
clap_event_param_value paramValueEvent(uint32_t time, clap_id id, double value, void* cookie = nullptr);

class OutputEvents {
public:
    OutputEvents();
    OutputEvents(const OutputEvents&) = delete;
    OutputEvents& operator=(const OutputEvents&) = delete;

    bool refuse = false;  // try_push answers false and keeps nothing
    // The pushed events, each as its header.size bytes.
    std::vector<std::vector<uint8_t>> pushed;

    const clap_output_events* list() const { return &list_; }

private:
    clap_output_events list_;
};

}  // namespace claphost
