// IBStream: a byte stream the host lends for saving and loading state, on the
// thread of the state call (the main thread), for the length of that call. A
// read or write may move fewer bytes than asked; the count says how many.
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
    // main thread: up to numBytes into the caller's buffer, the count into *numBytesRead (may be null): kResultOk
    tresult (*read)(IBStream* self, void* buffer, int32_t numBytes, int32_t* numBytesRead);
    // main thread: numBytes from the caller's buffer, the count into *numBytesWritten (may be null): kResultOk
    tresult (*write)(IBStream* self, void* buffer, int32_t numBytes, int32_t* numBytesWritten);
    // main thread: moves the read-write position (IStreamSeekMode), the new one into *result (may be null): kResultOk
    tresult (*seek)(IBStream* self, int64_t pos, int32_t mode, int64_t* result);
    // main thread: the position into *pos: kResultOk, or an error
    tresult (*tell)(IBStream* self, int64_t* pos);
};
static_assert(sizeof(IBStreamVtbl) == 7 * sizeof(void*));
