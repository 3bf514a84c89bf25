/*
 * Keeps input and output events as separate byte copies, so events of different sizes share one
 * list and the sender's memory may go away after the call. The plug-in reaches them through C
 * callbacks whose ctx is the list object itself. Input events are read back in the order they were
 * added; nothing here sorts them by time.
 */
#include "clap_host/event_lists.h"

#include <cstring>

namespace claphost {

namespace {

InputEvents& inputOf(const clap_input_events* list)
{
    return *static_cast<InputEvents*>(list->ctx);
}

uint32_t inputSize(const clap_input_events* list)
{
    return inputOf(list).size();
}

const clap_event_header* inputGet(const clap_input_events* list, uint32_t index)
{
    InputEvents& events = inputOf(list);
    return index < events.size() ? &events.at(index) : nullptr;
}

bool outputTryPush(const clap_output_events* list, const clap_event_header* event)
{
    OutputEvents& events = *static_cast<OutputEvents*>(list->ctx);
    // A size below the header's could not describe an event, and it is checked before the copy
    // because it decides how many bytes are read.
    if (events.refuse || !event || event->size < sizeof(clap_event_header))
        return false;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(event);
    events.pushed.emplace_back(bytes, bytes + event->size);
    return true;
}

}  // namespace

InputEvents::InputEvents()
    : list_{this, inputSize, inputGet}
{
}

void InputEvents::add(const clap_event_header& event)
{
    // The read runs on past the header, so the header must stand at the start of a record of at
    // least size bytes. A smaller size still copies a whole header, with its size field unchanged.
    addBytes(&event, event.size < sizeof event ? sizeof event : event.size);
}

void InputEvents::addBytes(const void* bytes, size_t length)
{
    // Words of 64 bits align the copy for doubles and pointers. 20 bytes take 3 words plus 2
    // spare, and the bytes after the copied ones stay zero.
    std::vector<uint64_t> copy((length + 7) / 8 + 2);  // never shorter than a header
    std::memcpy(copy.data(), bytes, length);
    events_.push_back(std::move(copy));
}

void InputEvents::addParamValue(uint32_t time, clap_id id, double value, void* cookie)
{
    const clap_event_param_value event = paramValueEvent(time, id, value, cookie);
    add(event.header);
}

clap_event_param_value paramValueEvent(uint32_t time, clap_id id, double value, void* cookie)
{
    clap_event_param_value event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = id;
    event.cookie = cookie;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

OutputEvents::OutputEvents()
    : list_{this, outputTryPush}
{
}

}  // namespace claphost
