/*
 * Turns the 16 bytes of a class identifier into 32 hexadecimal digits, undoing the byte order of
 * the platform's layout first so that both layouts give the same text.
 */
#include "tools/moduleinfo/cid_text.h"

#include <cstdint>
#include <cstdio>

#include "vst3/abi/types.h"

namespace moduleinfo {
namespace {

// Going through unsigned char prevents sign extension, which would turn 0xF8 into 0xFFFFFFF8 and
// overwrite the other bytes.
uint32_t byteAt(const char* bytes, int at, int shift)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << shift;
}

}  // namespace

std::string cidText(const char* b)
{
    // The inverse of makeTuid: recover l1..l4, then print them.
#if SHELVIX_COM_COMPATIBLE
    const uint32_t l1 = byteAt(b, 0, 0) | byteAt(b, 1, 8) | byteAt(b, 2, 16) | byteAt(b, 3, 24);
    // Two 16-bit fields, each low byte first: 12 ED 04 4B gives ED124B04.
    const uint32_t l2 = byteAt(b, 4, 16) | byteAt(b, 5, 24) | byteAt(b, 6, 0) | byteAt(b, 7, 8);
#else
    const uint32_t l1 = byteAt(b, 0, 24) | byteAt(b, 1, 16) | byteAt(b, 2, 8) | byteAt(b, 3, 0);
    const uint32_t l2 = byteAt(b, 4, 24) | byteAt(b, 5, 16) | byteAt(b, 6, 8) | byteAt(b, 7, 0);
#endif
    const uint32_t l3 = byteAt(b, 8, 24) | byteAt(b, 9, 16) | byteAt(b, 10, 8) | byteAt(b, 11, 0);
    const uint32_t l4 = byteAt(b, 12, 24) | byteAt(b, 13, 16) | byteAt(b, 14, 8) | byteAt(b, 15, 0);
    // Four words of eight digits and the terminator; %08X keeps leading zeros.
    char text[33];
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X", static_cast<unsigned>(l1), static_cast<unsigned>(l2),
                  static_cast<unsigned>(l3), static_cast<unsigned>(l4));
    return text;
}

}  // namespace moduleinfo
