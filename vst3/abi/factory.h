// IPluginFactory, IPluginFactory2, IPluginFactory3 and the class descriptions.
// The factory is called from the host's main thread while it scans and creates
// objects; it holds no state, so any thread is safe.
#pragma once

#include "vst3/abi/funknown.h"

inline constexpr TUID Steinberg_IPluginFactory_iid = makeTuid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
inline constexpr TUID Steinberg_IPluginFactory2_iid = makeTuid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
inline constexpr TUID Steinberg_IPluginFactory3_iid = makeTuid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

inline constexpr int32_t kFactoryFlagUnicode = 16;  // the factory offers PClassInfoW
inline constexpr int32_t kManyInstances = 0x7FFFFFFF;
inline constexpr uint32_t kDistributable = 1;  // processor and controller share no memory

struct PFactoryInfo {
    char vendor[64];  // 8-bit texts, zero-terminated within the field
    char url[256];    // the vendor's web address
    char email[128];  // the vendor's contact address
    int32_t flags;    // FactoryFlags bits, here kFactoryFlagUnicode
};
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320);
static_assert(offsetof(PFactoryInfo, flags) == 448);

struct PClassInfo {
    char cid[16];         // the class ID, 16 bytes in TUID order, not text
    int32_t cardinality;  // how many instances may exist at once: kManyInstances
    char category[32];    // 8-bit, e.g. "Audio Module Class" or "Component Controller Class"
    char name[64];        // 8-bit name shown by the host
};
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20);
static_assert(offsetof(PClassInfo, name) == 52);

struct PClassInfo2 {
    char cid[16];             // as in PClassInfo
    int32_t cardinality;      // as in PClassInfo
    char category[32];        // as in PClassInfo
    char name[64];            // as in PClassInfo
    uint32_t classFlags;      // ComponentFlags bits, e.g. kDistributable
    char subCategories[128];  // '|'-separated, e.g. "Fx|Filter"
    char vendor[64];          // 8-bit, the class's vendor
    char version[64];         // 8-bit, e.g. "1.3.0.1"
    char sdkVersion[64];      // 8-bit, the interface version it was built for: "VST 3.7.12"
};
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
static_assert(offsetof(PClassInfo2, classFlags) == 116 && offsetof(PClassInfo2, subCategories) == 120);
static_assert(offsetof(PClassInfo2, vendor) == 248 && offsetof(PClassInfo2, version) == 312);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376);

struct PClassInfoW {
    char cid[16];             // as in PClassInfo
    int32_t cardinality;      // as in PClassInfo
    char category[32];        // 8-bit
    char16 name[64];          // UTF-16
    uint32_t classFlags;      // as in PClassInfo2
    char subCategories[128];  // 8-bit, as in PClassInfo2
    char16 vendor[64];        // UTF-16
    char16 version[64];       // UTF-16
    char16 sdkVersion[64];    // UTF-16
};
static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4);
static_assert(offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180);
static_assert(offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312);
static_assert(offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);

struct IPluginFactory3Vtbl;
struct IPluginFactory3 {
    const IPluginFactory3Vtbl* lpVtbl;
};
using IPluginFactory = IPluginFactory3;  // the one table serves all three versions

struct IPluginFactory3Vtbl {
    VST3_FUNKNOWN_SLOTS(IPluginFactory3)
    // IPluginFactory
    // main thread: fills the caller's PFactoryInfo: kResultOk
    tresult (*getFactoryInfo)(IPluginFactory3* self, PFactoryInfo* info);
    // main thread: the number of classes; indexes run from 0 to that number - 1
    int32_t (*countClasses)(IPluginFactory3* self);
    // main thread: fills the caller's PClassInfo: kResultOk; no such index: kInvalidArgument, info untouched
    tresult (*getClassInfo)(IPluginFactory3* self, int32_t index, PClassInfo* info);
    // main thread: cid, iid 16-byte IDs, not text; *obj gets the one reference: kResultOk, kNoInterface, kOutOfMemory
    // (*obj null on every failure)
    tresult (*createInstance)(IPluginFactory3* self, const char* cid, const char* iid, void** obj);
    // IPluginFactory2
    // main thread: fills the caller's PClassInfo2: kResultOk; no such index: kInvalidArgument, info untouched
    tresult (*getClassInfo2)(IPluginFactory3* self, int32_t index, PClassInfo2* info);
    // IPluginFactory3
    // main thread: fills the caller's PClassInfoW (UTF-16 texts): kResultOk; no such index: kInvalidArgument
    tresult (*getClassInfoUnicode)(IPluginFactory3* self, int32_t index, PClassInfoW* info);
    // main thread: the host's context, lent: kResultOk when kept (with a reference), or kNotImplemented
    tresult (*setHostContext)(IPluginFactory3* self, FUnknown* context);
};
static_assert(sizeof(IPluginFactory3Vtbl) == 10 * sizeof(void*));
static_assert(offsetof(IPluginFactory3Vtbl, createInstance) == 6 * sizeof(void*));
static_assert(offsetof(IPluginFactory3Vtbl, getClassInfo2) == 7 * sizeof(void*));
