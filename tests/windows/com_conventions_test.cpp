// The Windows module speaks COM's dialect of VST 3: HRESULT result codes and
// identifiers in the GUID layout, so that a Windows host's own GUIDs and
// HRESULT tests work with it. Checked against the Windows headers' and
// ole32's definitions rather than our own.
#define NOMINMAX
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <string>

#include "tests/support/bundle.h"

namespace {

// These are checked at compile time, so a differing code stops the build. kResultFalse equals
// S_FALSE, which is 1 and counts as success in COM: a host must compare against it, since FAILED()
// does not catch it.
static_assert(kResultOk == S_OK && kResultTrue == S_OK);
static_assert(kResultFalse == S_FALSE);
static_assert(kInvalidArgument == E_INVALIDARG);
static_assert(kNotImplemented == E_NOTIMPL);
static_assert(kOutOfMemory == E_OUTOFMEMORY);
static_assert(kNoInterface == E_NOINTERFACE);

// The class identifiers as a Windows host declares them.
const GUID processorGuid = {0xF8922925, 0xED12, 0x4B04, {0xA2, 0x17, 0xED, 0x5B, 0x6E, 0xAB, 0x37, 0x7C}};
// The first three fields are integers stored low byte first, the last eight bytes lie as written:
// 0x034F73BA begins BA 73 4F 03 in memory.
const GUID controllerGuid = {0x034F73BA, 0xFF31, 0x4F94, {0x91, 0x92, 0xEE, 0xB4, 0xE2, 0xB9, 0x80, 0x77}};
const GUID componentGuid = {0xE831FF31, 0xF2D5, 0x4301, {0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02}};
const GUID editControllerGuid = {0xDCD7BBE3, 0x7742, 0x448D, {0xA8, 0x74, 0xAA, 0xCC, 0x97, 0x9C, 0x75, 0x9E}};

// A view of the GUID's own storage, not a copy, so the GUID must outlive the pointer.
const char* bytesOf(const GUID& guid)
{
    return reinterpret_cast<const char*>(&guid);
}

// ole32's registry form of 16 identifier bytes.
std::string registryText(const char* bytes)
{
    // Copied rather than cast, because a char pointer need not be aligned for a GUID.
    GUID guid;
    memcpy(&guid, bytes, sizeof guid);
    // The text is 38 characters (32 digits, 4 hyphens, 2 braces) plus the terminator, so 40 is
    // enough; StringFromGUID2 returns 0 when the buffer is too small.
    wchar_t text[40];
    if (StringFromGUID2(guid, text, 40) == 0)
        return "(StringFromGUID2 failed)";
    // Narrowing each wide character loses nothing, as the text is plain ASCII.
    return std::string(text, text + wcslen(text));
}

// Collects the results of real calls on the factory, the processor and the controller, then
// compares each with a literal HRESULT, so that a wrong constant in the headers cannot hide a
// wrong answer.
TEST(ComResultCodes, EveryRefusalCarriesItsHresult)
{
    IPluginFactory3* f = test::factory();
    IComponent* processor = test::create<IComponent>(test::processorCid(), Steinberg_Vst_IComponent_iid);
    IEditController* controller =
        test::create<IEditController>(test::controllerCid(), Steinberg_Vst_IEditController_iid);
    // Stops here if either object is missing, since the table below calls through both.
    ASSERT_TRUE(processor && controller);
    PClassInfo info;
    void* obj = nullptr;
    String128 string{};
    const char unknownCid[16] = {1, 2, 3};
    struct Case {
        const char* what;
        tresult result;
        uint32_t hresult;
    };
    // The calls run in row order while the array is initialised. They share obj, info and string,
    // whose contents are not looked at; only the returned codes count.
    const Case cases[] = {
        {"factory asked for IComponent", f->lpVtbl->queryInterface(f, Steinberg_Vst_IComponent_iid.bytes, &obj),
         0x80004002},
        {"class index 2", f->lpVtbl->getClassInfo(f, 2, &info), 0x80070057},
        {"setHostContext", f->lpVtbl->setHostContext(f, nullptr), 0x80004001},
        {"unknown class", f->lpVtbl->createInstance(f, unknownCid, Steinberg_FUnknown_iid.bytes, &obj), 0x80004002},
        {"processor asked for IMidiMapping",
         processor->lpVtbl->queryInterface(processor, Steinberg_Vst_IMidiMapping_iid.bytes, &obj), 0x80004002},
        {"controller asked for IComponent",
         controller->lpVtbl->queryInterface(controller, Steinberg_Vst_IComponent_iid.bytes, &obj), 0x80004002},
        {"text of parameter 0", controller->lpVtbl->getParamStringByValue(controller, 0, 0.5, string), 0x00000001},
        {"class index 0", f->lpVtbl->getClassInfo(f, 0, &info), 0x00000000},
    };
    for (const Case& c : cases) {
        // The cast lets codes with the top bit set compare as 0x80004002 rather than as negative
        // numbers.
        EXPECT_EQ(static_cast<uint32_t>(c.result), c.hresult) << c.what;
        // Bit 31 is the severity bit of an HRESULT: 0x80070057 must satisfy FAILED, while
        // 0x00000001 must satisfy SUCCEEDED although it is not zero.
        if (c.hresult & 0x80000000u)
            EXPECT_TRUE(FAILED(c.result)) << c.what;
        else
            EXPECT_TRUE(SUCCEEDED(c.result)) << c.what;
    }
    controller->lpVtbl->release(controller);
    processor->lpVtbl->release(processor);
}

TEST(ComIdentifiers, ClassIdentifiersAreGuidsInMemory)
{
    const unsigned char* processor = reinterpret_cast<const unsigned char*>(test::processorCid());
    const unsigned char* controller = reinterpret_cast<const unsigned char*>(test::controllerCid());
    // The first byte alone shows the layout: 0x25 is the low byte of 0xF8922925, where big-endian
    // order would start with 0xF8.
    EXPECT_EQ(processor[0], 0x25);
    EXPECT_EQ(controller[0], 0xBA);
    EXPECT_EQ(memcmp(processor, &processorGuid, 16), 0);
    EXPECT_EQ(memcmp(controller, &controllerGuid, 16), 0);
    // Read back as a GUID, the bytes give the text the identifiers are known by.
    EXPECT_EQ(registryText(test::processorCid()), "{F8922925-ED12-4B04-A217-ED5B6EAB377C}");
    EXPECT_EQ(registryText(test::controllerCid()), "{034F73BA-FF31-4F94-9192-EEB4E2B98077}");
}

// A host uses this answer to create the matching controller, so the bytes must have the same GUID
// layout as the factory's class identifiers.
TEST(ComIdentifiers, ProcessorNamesItsControllerAsAGuid)
{
    IComponent* processor = test::create<IComponent>(test::processorCid(), Steinberg_Vst_IComponent_iid);
    ASSERT_NE(processor, nullptr);
    char cid[16];
    // ASSERT, because cid is uninitialised until the call succeeds.
    ASSERT_EQ(processor->lpVtbl->getControllerClassId(processor, cid), kResultOk);
    EXPECT_EQ(memcmp(cid, &controllerGuid, 16), 0) << registryText(cid);
    processor->lpVtbl->release(processor);
}

TEST(ComIdentifiers, InterfaceIdentifiersAreTheComOnes)
{
    // FUnknown is COM's IUnknown on Windows.
    EXPECT_EQ(memcmp(Steinberg_FUnknown_iid.bytes, &IID_IUnknown, 16), 0);
    // IComponent and IEditController have no definition in the Windows headers, so they are
    // compared with the GUIDs written out above.
    EXPECT_EQ(memcmp(Steinberg_Vst_IComponent_iid.bytes, &componentGuid, 16), 0);
    EXPECT_EQ(memcmp(Steinberg_Vst_IEditController_iid.bytes, &editControllerGuid, 16), 0);
}

// A host that keeps its identifiers as GUID structures creates both classes.
TEST(ComIdentifiers, HostGuidsCreateBothClasses)
{
    IPluginFactory3* f = test::factory();
    struct Case {
        const GUID* cid;
        const GUID* iid;
    };
    // Each class is requested once as IUnknown and once as its own main interface, with both
    // identifiers passed as the raw bytes of a GUID.
    for (const Case& c : {Case{&processorGuid, &IID_IUnknown}, Case{&processorGuid, &componentGuid},
                          Case{&controllerGuid, &IID_IUnknown}, Case{&controllerGuid, &editControllerGuid}}) {
        void* obj = nullptr;
        ASSERT_EQ(f->lpVtbl->createInstance(f, bytesOf(*c.cid), bytesOf(*c.iid), &obj), S_OK)
            << registryText(bytesOf(*c.cid)) << " as " << registryText(bytesOf(*c.iid));
        auto* object = static_cast<FUnknown*>(obj);
        // A count of 0 shows that createInstance handed out exactly one reference, whichever
        // interface was asked for. The cast to FUnknown works because every VST 3 interface starts
        // with its three methods.
        EXPECT_EQ(object->lpVtbl->release(object), 0u);
    }
}

TEST(WindowsExports, OnlyTheFactoryGetterIsExported)
{
    EXPECT_NE(test::module().symbol("GetPluginFactory"), nullptr);
    // ModuleEntry and bundleEntry are VST 3's entry points on Linux and macOS, which a Windows
    // module has no use for.
    for (const char* name : {"TCharToD", "ModuleEntry", "ModuleExit", "bundleEntry", "bundleExit", "DllMain"})
        EXPECT_EQ(test::module().symbol(name), nullptr) << name;
}

// However the host spells the path, DllMain is given the loader's name of the
// file, with backslashes, which it cuts into the bundle's directories.
TEST(WindowsExports, LoaderNamesTheModuleWithBackslashes)
{
    HMODULE handle = nullptr;
    // FROM_ADDRESS accepts an address inside the module, here the factory's, in place of a name.
    // UNCHANGED_REFCOUNT means that no FreeLibrary is owed for the handle.
    ASSERT_TRUE(
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(test::factory()), &handle));
    char name[1024];
    // The returned length leaves out the terminator, and 0 means failure.
    const DWORD length = GetModuleFileNameA(handle, name, sizeof name);
    ASSERT_GT(length, 0u);
    const std::string file(name, length);
    // Only the tail is fixed; the folders before the bundle depend on where it was built.
    EXPECT_TRUE(file.ends_with("\\shelvix.vst3\\Contents\\x86_64-win\\shelvix.vst3")) << file;
    EXPECT_EQ(file.find('/'), std::string::npos) << file;
}

}  // namespace
