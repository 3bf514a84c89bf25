// IBStream: a byte stream the host lends for saving and loading state.
#pragma once

#include "vst3/abi/funknown.h"

inline constexpr TUID Steinberg_IBStream_iid = makeTuid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

enum IStreamSeekMode : int32_t { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

struct IBStreamVtbl;
struct IBStream {
    const IBStreamVtbl* lpVtbl;
};
struct IBStreamVtbl {
    VST3_FUNKNOWN_SLOTS(IBStream)
    // may deliver fewer bytes than asked; numBytesRead (may be null) says how many
    tresult (*read)(IBStream* self, void* buffer, int32_t numBytes, int32_t* numBytesRead);
    tresult (*write)(IBStream* self, void* buffer, int32_t numBytes, int32_t* numBytesWritten);
    // one position shared by reading and writing; result (may be null) is the new position
    tresult (*seek)(IBStream* self, int64_t pos, int32_t mode, int64_t* result);
    tresult (*tell)(IBStream* self, int64_t* pos);
};
static_assert(sizeof(IBStreamVtbl) == 7 * sizeof(void*));
