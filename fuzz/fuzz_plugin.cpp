/*
 * Loads the plug-in bundle once per process and hands out its factory and fresh objects. The first
 * call to factory() sets off the whole chain: it asks module(), which opens the bundle and runs
 * its entry, and later calls reuse the stored results. Each failure along the way ends in fail(),
 * so callers receive usable pointers or do not return.
 */
#include "fuzz/fuzz_plugin.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace fuzz {

void fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    fprintf(stderr, "\n==== invariant broken: ");
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n");
    va_end(args);
    abort();
}

namespace {

std::string bundlePath()
{
    // A variable that is set but empty counts as unset.
    const char* path = getenv("SHELVIX_BUNDLE");
    return path && *path ? path : SHELVIX_BUNDLE_DEFAULT;
}

struct EnteredModule {
    std::unique_ptr<host::Module> module;
    EnteredModule()
    {
        std::string error;
        module = host::Module::open(bundlePath(), &error);
        if (!module)
            fail("cannot load the bundle: %s", error.c_str());
        // Entry runs after a successful open and before module() hands the module out, so the
        // factory is not requested from a module that was not entered.
        if (!module->entry())
            fail("the module's entry failed");
    }
};

IPluginFactory3* checkedFactory()
{
    IPluginFactory3* f = module().factory();
    FUZZ_REQUIRE(f, "GetPluginFactory returned null");
    return f;
}

// The class id is looked up by index and not hard-coded, so createProcessor and createController
// rely on the factory listing the processor as class 0 and the controller as class 1.
void* create(int32_t classIndex, const TUID& iid)
{
    IPluginFactory3* f = factory();
    PClassInfo info{};
    FUZZ_REQUIRE(f->lpVtbl->getClassInfo(f, classIndex, &info) == kResultOk, "no class %d", classIndex);
    void* obj = nullptr;
    FUZZ_REQUIRE(f->lpVtbl->createInstance(f, info.cid, iid.bytes, &obj) == kResultOk && obj,
                 "createInstance of class %d failed", classIndex);
    return obj;
}

}  // namespace

host::Module& module()
{
    // Never closed: libFuzzer ends the process from anywhere, and the leak
    // check at exit must still see what the module holds.
    static EnteredModule* entered = new EnteredModule;
    return *entered->module;
}

IPluginFactory3* factory()
{
    static IPluginFactory3* f = checkedFactory();
    return f;
}

IComponent* createProcessor()
{
    return static_cast<IComponent*>(create(0, Steinberg_Vst_IComponent_iid));
}

IEditController* createController()
{
    return static_cast<IEditController*>(create(1, Steinberg_Vst_IEditController_iid));
}

FUnknown* silentContext()
{
    // Static, so the context stays valid if the plug-in keeps the pointer after initialize. The
    // lambdas need no return value because fail does not return.
    static const FUnknownVtbl silent = {
        [](FUnknown*, const char*, void**) -> tresult { fail("the plug-in queried the host context"); },
        [](FUnknown*) -> uint32_t { fail("the plug-in counted a reference on the host context"); },
        [](FUnknown*) -> uint32_t { fail("the plug-in released the host context"); }};
    static FUnknown context{&silent};
    return &context;
}

#if defined(__x86_64__)
uint32_t floatingPointMode()
{
    // The low six bits are the exception flags. Rounding, flush-to-zero and the exception masks
    // remain, so a change to those still shows.
    return _mm_getcsr() & ~0x3Fu;
}

void setFloatingPointMode(uint32_t mode)
{
    _mm_setcsr(mode & ~0x3Fu);
}
#else
// Without MXCSR the mode is a constant, so comparing it before and after a call passes.
uint32_t floatingPointMode()
{
    return 0;
}

void setFloatingPointMode(uint32_t)
{
}
#endif

}  // namespace fuzz

// The module is loaded before the first input, so that what its entry
// allocates is not taken for a leak of that input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::factory();
    return 0;
}
