/*
 * Turns the environment's choice of bundle into the module, factory, class ids and plug-in pairs
 * that tests use, all by way of module(), which aborts the program when the bundle cannot be
 * entered.
 */
#include "tests/support/bundle.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace test {

std::string bundlePath()
{
    const char* path = std::getenv("SHELVIX_BUNDLE");
    return path && *path ? path : SHELVIX_BUNDLE_DEFAULT;
}

host::Module& module()
{
    std::string error;
    host::Module* entered = host::enteredModule(bundlePath(), &error);
    if (!entered) {
        fprintf(stderr, "cannot load the bundle under test: %s\n", error.c_str());
        std::abort();
    }
    return *entered;
}

IPluginFactory3* factory()
{
    return module().factory();
}

static const char* cidOf(int32_t index)
{
    // One static slot per index, so the processor's and the controller's ids stay valid side by
    // side after the return; index must be 0 or 1.
    static PClassInfo infos[2];
    PClassInfo& info = infos[index];
    factory()->lpVtbl->getClassInfo(factory(), index, &info);
    return info.cid;
}

const char* processorCid()
{
    return cidOf(0);
}

const char* controllerCid()
{
    return cidOf(1);
}

std::unique_ptr<host::PluginInstance> instance()
{
    std::string error;
    auto made = host::PluginInstance::create(factory(), &error);
    EXPECT_TRUE(made) << error;
    return made;
}

std::unique_ptr<host::PluginInstance> activeInstance(double sampleRate)
{
    auto made = instance();
    if (made) {
        EXPECT_TRUE(made->activate(sampleRate));
    }
    return made;
}

}  // namespace test
