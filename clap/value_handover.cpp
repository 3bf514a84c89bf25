#include "clap/value_handover.h"

#include <cstring>

namespace {

// A quiet NaN with a payload of its own: an empty lane.
constexpr uint32_t emptyLane = 0x7FC0E0E0u;

constexpr uint64_t emptyWord()
{
    uint64_t word = 0;
    for (uint64_t k = 0; k < parameterCount; ++k)
        word |= static_cast<uint64_t>(emptyLane) << (32 * k);
    return word;
}

uint32_t laneOf(uint64_t word, uint64_t k)
{
    return static_cast<uint32_t>(word >> (32 * k));
}

uint64_t withLane(uint64_t word, uint64_t k, uint32_t bits)
{
    const uint64_t mask = 0xFFFFFFFFull << (32 * k);
    return (word & ~mask) | (static_cast<uint64_t>(bits) << (32 * k));
}

uint32_t bitsOf(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

float valueOf(uint32_t bits)
{
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

uint64_t pack(const ParameterValues& values)
{
    uint64_t word = 0;
    for (uint64_t k = 0; k < parameterCount; ++k)
        word = withLane(word, k, bitsOf(values[k]));
    return word;
}

// The lanes of a pending word that hold a value, over values.
void overlay(uint64_t pending, ParameterValues& values)
{
    for (uint64_t k = 0; k < parameterCount; ++k)
        if (laneOf(pending, k) != emptyLane)
            values[k] = valueOf(laneOf(pending, k));
}

std::atomic_ref<uint64_t> word(uint64_t& w)
{
    return std::atomic_ref<uint64_t>(w);
}

}  // namespace

void handoverInit(ValueHandover* handover, const ParameterValues& values)
{
    handover->published = pack(values);
    handover->pending = emptyWord();
}

// Pending first: a take publishes before it empties the pending word, so an
// empty word read here means the published one read next already holds it.
void handoverRead(const ValueHandover* handover, ParameterValues& values)
{
    auto& h = const_cast<ValueHandover&>(*handover);
    const uint64_t pending = word(h.pending).load(std::memory_order_acquire);
    const uint64_t published = word(h.published).load(std::memory_order_acquire);
    for (uint64_t k = 0; k < parameterCount; ++k)
        values[k] = valueOf(laneOf(published, k));
    overlay(pending, values);
}

void handoverPut(ValueHandover* handover, const ParameterValues& values, const bool (&set)[parameterCount])
{
    uint64_t seen = word(handover->pending).load(std::memory_order_relaxed);
    uint64_t merged;
    do {
        merged = seen;
        for (uint64_t k = 0; k < parameterCount; ++k)
            if (set[k])
                merged = withLane(merged, k, bitsOf(values[k]));
    } while (!word(handover->pending)
                  .compare_exchange_weak(seen, merged, std::memory_order_acq_rel, std::memory_order_relaxed));
}

bool handoverTake(ValueHandover* handover, ParameterValues& values)
{
    constexpr int attempts = 4;
    bool taken = false;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        uint64_t pending = word(handover->pending).load(std::memory_order_acquire);
        if (pending == emptyWord())
            break;
        // A word that changed under the take is taken again at once: it
        // holds these lanes too, or a later load's.
        overlay(pending, values);
        handoverPublish(handover, values);
        taken = true;
        if (word(handover->pending)
                .compare_exchange_strong(pending, emptyWord(), std::memory_order_acq_rel, std::memory_order_relaxed))
            break;
    }
    return taken;
}

void handoverPublish(ValueHandover* handover, const ParameterValues& values)
{
    word(handover->published).store(pack(values), std::memory_order_release);
}
