// Helpers shared by the interface objects: stepping from a face back to its
// record, and the one reference count that all faces of a record share.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The record that holds `face` as its field `Field`.
#define RECORD_OF(Record, Field, face) \
    reinterpret_cast<Record*>(reinterpret_cast<char*>(face) - offsetof(Record, Field))

// The count is changed atomically, so that a host that takes and gives back
// references on different threads cannot lose an update and free twice.
inline uint32_t refCountAdd(uint32_t* count)
{
    return std::atomic_ref<uint32_t>(*count).fetch_add(1, std::memory_order_relaxed) + 1;
}

// Returns the new count; the caller frees the record when it is 0.
inline uint32_t refCountRelease(uint32_t* count)
{
    return std::atomic_ref<uint32_t>(*count).fetch_sub(1, std::memory_order_acq_rel) - 1;
}

// Copies an 8-bit constant with its terminator; the rest of the field keeps
// what the caller left there.
template<size_t FieldSize, size_t TextSize> inline void copyText(char (&field)[FieldSize], const char (&text)[TextSize])
{
    static_assert(TextSize <= FieldSize);
    for (size_t i = 0; i < TextSize; ++i)
        field[i] = text[i];
}

// Copies a class row's text with its terminator (vst3/class_data.h checks at
// compile time that each fits its field); the rest of the field keeps what
// the caller left there.
template<size_t FieldSize> inline void copyRowText(char (&field)[FieldSize], const char* text)
{
    size_t i = 0;
    for (; i + 1 < FieldSize && text[i]; ++i)
        field[i] = text[i];
    field[i] = 0;
}
