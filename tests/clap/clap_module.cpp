/*
 * Locates the module file, loads and initialises it on the first call to module(), and gives later
 * callers that same object. The factory comes from it, and a Session uses the factory to create an
 * instance tied to its own host record. Parameter values in plain units are turned into event
 * values through the metadata tables.
 */
#include "tests/clap/clap_module.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace claptest {

std::string modulePath()
{
    const char* path = std::getenv("SHELVIX_CLAP");
    // A variable that is set but empty counts as unset.
    return path && *path ? path : SHELVIX_CLAP_DEFAULT;
}

namespace {

struct InitialisedModule {
    std::unique_ptr<claphost::Module> module;
    InitialisedModule()
    {
        std::string error;
        module = claphost::Module::open(modulePath(), &error);
        if (!module || !module->init()) {
            std::fprintf(stderr, "cannot load the CLAP module under test: %s\n",
                         module ? "its init fails" : error.c_str());
            // Ends the whole program, since module() would otherwise dereference a module that is
            // null or not initialised.
            std::abort();
        }
    }
};

}  // namespace

claphost::Module& module()
{
    static InitialisedModule initialised;
    return *initialised.module;
}

const clap_plugin_factory* factory()
{
    return module().factory();
}

Session::Session(double sampleRate, const char* pluginId)
{
    std::string error;
    instance = claphost::Instance::create(factory(), host, pluginId, &error);
    EXPECT_TRUE(instance) << error;
    // A failed creation leaves the instance null, so tests check it before use.
    if (instance && sampleRate > 0) {
        EXPECT_TRUE(instance->activate(sampleRate));
        EXPECT_TRUE(instance->startProcessing());
    }
}

double eventValue(clap_id id, double plain)
{
    const uint64_t position = parameterIndexById(id);
    // An unknown id passes its value through unchanged, just as a linear parameter does.
    if (position == parameterNotFound || parameterRows[position].scale == ParameterScale::linear)
        return plain;
    return parameterPlainToNormalized(parameterRecordAt(position), plain);
}

}  // namespace claptest
