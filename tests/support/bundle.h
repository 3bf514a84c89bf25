// The bundle under test, loaded once per test program and entered as a host
// does, and small helpers for talking to it.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "host/module_loader.h"
#include "host/plugin_instance.h"
#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"
#include "vst3/abi/edit_controller.h"

namespace test {

// The bundle's folder: $SHELVIX_BUNDLE, else the one this build makes.
std::string bundlePath();

// The module, opened and entered on first use, exited at program end.
host::Module& module();
IPluginFactory3* factory();

// The class identifiers as the factory reports them.
const char* processorCid();
const char* controllerCid();

// A new object of a class through the given interface, or null.
template<typename Interface> Interface* create(const char* cid, const TUID& iid)
{
    void* obj = nullptr;
    if (factory()->lpVtbl->createInstance(factory(), cid, iid.bytes, &obj) != kResultOk)
        return nullptr;
    return static_cast<Interface*>(obj);
}

// queryInterface through any face, or null.
template<typename Interface, typename Face> Interface* query(Face* face, const TUID& iid)
{
    void* obj = nullptr;
    face->lpVtbl->queryInterface(face, iid.bytes, &obj);
    return static_cast<Interface*>(obj);
}

// A processor and controller pair, initialized (and activated when asked).
std::unique_ptr<host::PluginInstance> instance();
std::unique_ptr<host::PluginInstance> activeInstance(double sampleRate);

inline uint32_t floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace test
