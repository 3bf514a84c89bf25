// The fuzzer's bytes read front to back as the host's choices. Once the bytes
// run out every read answers zero, so any input, however short, is a whole
// scenario, and a seed can be written by hand in the order the fuzzer reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

class Input {
public:
    Input(const uint8_t* data, size_t size)
        : data_(data)
        , size_(size)
    {
    }

    bool empty() const { return at_ >= size_; }
    size_t remaining() const { return empty() ? 0 : size_ - at_; }

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool flag() { return byte() & 1; }

    template<typename T> T raw()  // little-endian bytes of T, zero-padded at the end of the input
    {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char& b : bytes)
            b = byte();
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    uint16_t u16() { return raw<uint16_t>(); }
    uint32_t u32() { return raw<uint32_t>(); }
    int32_t i32() { return raw<int32_t>(); }
    int64_t i64() { return raw<int64_t>(); }
    float f32() { return raw<float>(); }
    double f64() { return raw<double>(); }

    // One of `count` entries of a table, chosen by one byte.
    template<typename T, size_t N> const T& pick(const T (&table)[N]) { return table[byte() % N]; }

    // Up to `max` bytes, fewer when the input ends.
    size_t take(void* out, size_t max)
    {
        const size_t n = remaining() < max ? remaining() : max;
        if (n)
            std::memcpy(out, data_ + at_, n);
        at_ += n;
        return n;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace fuzz
