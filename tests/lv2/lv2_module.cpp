/*
 * Finds the module through the bundle's manifest, loads it once per process and drives an instance
 * of its first descriptor through the LV2 life cycle. The plug-in is given raw pointers into the
 * Instance's vectors and control array, so whatever moves a vector must connect the ports again. A
 * caller activates before running; the destructor deactivates if needed and cleans up.
 */
#include "tests/lv2/lv2_module.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#include <fstream>
#include <regex>
#include <sstream>

#include "lv2/plugin_data.h"

namespace lv2test {

std::string bundlePath()
{
    const char* path = std::getenv("SHELVIX_LV2_BUNDLE");
    return path && *path ? path : SHELVIX_LV2_BUNDLE_DEFAULT;
}

namespace {

// The binary's file name as manifest.ttl gives it: lv2:binary <name>.
std::string binaryInManifest(const std::string& bundle)
{
    std::ifstream file(bundle + "/manifest.ttl");
    std::stringstream text;
    text << file.rdbuf();
    std::smatch match;
    // A named string, since the match holds iterators into it. An unreadable manifest gives empty
    // text and so no match.
    const std::string manifest = text.str();
    if (!std::regex_search(manifest, match, std::regex("lv2:binary <([^>]+)>")))
        return {};
    return match[1];
}

using DescriptorFunction = const LV2_Descriptor* (*)(uint32_t);

// The platform loader's lv2_descriptor of a module file, or null.
DescriptorFunction loadDescriptorFunction(const std::string& file)
{
#ifdef _WIN32
    HMODULE library = LoadLibraryA(file.c_str());
    return library ? reinterpret_cast<DescriptorFunction>(GetProcAddress(library, "lv2_descriptor")) : nullptr;
#else
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The library is never closed, because the returned function and the descriptors it gives live
    // in the module.
    return library ? reinterpret_cast<DescriptorFunction>(dlsym(library, "lv2_descriptor")) : nullptr;
#endif
}

DescriptorFunction openModule()
{
    const std::string bundle = bundlePath();
    const std::string binary = binaryInManifest(bundle);
    const DescriptorFunction function = binary.empty() ? nullptr : loadDescriptorFunction(bundle + "/" + binary);
    if (!function) {
        std::fprintf(stderr, "cannot load the LV2 bundle %s: %s\n", bundle.c_str(),
                     binary.empty() ? "manifest.ttl names no binary" : "the module or its lv2_descriptor is missing");
        std::abort();
    }
    return function;
}

}  // namespace

const LV2_Descriptor* descriptor(uint32_t index)
{
    // A static local runs openModule once, even with several threads; it aborts on failure, so
    // function is never null.
    static const DescriptorFunction function = openModule();
    return function(index);
}

Instance::Instance(double sampleRate)
{
    // The array has no initializer and the plug-in reads it through the ports, so the defaults go
    // in before connecting.
    for (uint64_t k = 0; k < parameterCount; ++k)
        controls_[k] = static_cast<float>(parameterRecordAt(k)->def);
    // LV2 takes a null-terminated array: no features is one null entry, not a null pointer.
    const LV2_Feature* none[] = {nullptr};
    handle_ = descriptor()->instantiate(descriptor(), sampleRate, bundlePath().c_str(), none);
    input_.resize(4096);
    output_.resize(4096);
    if (handle_)
        connectAll();
}

Instance::~Instance()
{
    if (!handle_)
        return;
    // LV2 wants an activated instance deactivated before cleanup.
    if (active_)
        deactivate();
    descriptor()->cleanup(handle_);
}

void Instance::connectAll()
{
    descriptor()->connect_port(handle_, lv2PortAudioInput, input_.data());
    descriptor()->connect_port(handle_, lv2PortAudioOutput, output_.data());
    for (uint64_t k = 0; k < parameterCount; ++k)
        descriptor()->connect_port(handle_, static_cast<uint32_t>(lv2PortFirstControl + k), &controls_[k]);
}

void Instance::activate()
{
    descriptor()->activate(handle_);
    active_ = true;
}

void Instance::deactivate()
{
    descriptor()->deactivate(handle_);
    active_ = false;
}

std::vector<float> Instance::run(const std::vector<float>& in)
{
    // The buffers are reconnected whenever they move, as a host does.
    if (input_.size() < in.size()) {
        // Both grow together and never shrink. An input of 5000 outgrows the first 4096, and the
        // old port pointers would dangle once the vectors move.
        input_.resize(in.size());
        output_.resize(in.size());
        connectAll();
    }
    std::copy(in.begin(), in.end(), input_.begin());
    descriptor()->run(handle_, static_cast<uint32_t>(in.size()));
    return std::vector<float>(output_.begin(), output_.begin() + static_cast<long>(in.size()));
}

std::vector<float> Instance::runInBlocks(const std::vector<float>& in, size_t block)
{
    std::vector<float> out;
    // block must be above 0, or start never advances. 4800 samples in blocks of 256 give 18 full
    // blocks and a last one of 192.
    for (size_t start = 0; start < in.size(); start += block) {
        const size_t end = std::min(in.size(), start + block);
        const std::vector<float> part =
            run(std::vector<float>(in.begin() + static_cast<long>(start), in.begin() + static_cast<long>(end)));
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

std::vector<float> noise(size_t n, float level, uint32_t seed)
{
    std::vector<float> samples(n);
    uint32_t state = seed;
    for (float& s : samples) {
        state = state * 1664525u + 1013904223u;  // the Numerical Recipes generator
        // The top 24 bits over 2^23 lie in [0, 2), so a sample lies in [-level, level): 0 gives
        // -level and 8388608 gives 0.
        s = level * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    return samples;
}

}  // namespace lv2test
