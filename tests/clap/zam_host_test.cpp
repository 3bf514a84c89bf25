// The host itself, shown on plug-ins nobody here wrote: Debian's zam-plugins
// (zam-plugins 4.1, /usr/lib/clap). Each file loads, initialises and offers
// its factory; each plug-in is created, activated at 48 kHz and processes
// one block of noise with a PARAM_VALUE event on its first parameter, in the
// port layout it describes, with finite output. ZamEQ2, mono like shelvix,
// first and in more detail. Skipped where the package is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "clap_host/module_file.h"
#include "clap_host/plugin_instance.h"
#include "clap_host/process_block.h"

namespace {

const std::filesystem::path zamFolder = "/usr/lib/clap";

std::vector<std::filesystem::path> zamFiles()
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(zamFolder, error))
        if (entry.path().extension() == ".clap" && entry.path().filename().string().starts_with("Za"))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

#define SKIP_WITHOUT_ZAM()                                                                           \
    do {                                                                                             \
        if (zamFiles().empty())                                                                      \
            GTEST_SKIP() << "no zam-plugins in " << zamFolder << ": apt-get install -y zam-plugins"; \
    } while (0)

struct BlockResult {
    clap_process_status status = CLAP_PROCESS_ERROR;
    bool finite = false;
    std::string error;
};

// One 256-frame block of noise through the first plug-in of a file, every
// input channel fed, the first parameter set to its default by an event.
BlockResult processOneBlock(const std::filesystem::path& file)
{
    BlockResult result;
    auto module = claphost::Module::open(file.string(), &result.error);
    if (!module || !module->init()) {
        result.error += " (init failed)";
        return result;
    }
    claphost::HostRecord host;
    auto instance = claphost::Instance::create(module->factory(), host, nullptr, &result.error);
    if (!instance)
        return result;
    claphost::ProcessBlock block(instance->portChannels(true), instance->portChannels(false), 256);
    uint32_t state = 7;
    for (size_t c = 0; c < block.inputPointers.size(); ++c)
        for (int i = 0; i < 256; ++i) {
            state = state * 1664525u + 1013904223u;
            block.inputPointers[c][i] = 0.5f * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
        }
    claphost::InputEvents events;
    // (A host asks for infos below the count only: ZamAutoSat, with no
    // parameters, answers get_info(0) with garbage.)
    if (const auto info = instance->paramCount() > 0 ? instance->paramInfo(0) : std::nullopt)
        events.addParamValue(0, info->id, info->default_value, info->cookie);
    block.setEvents(&events, nullptr);
    if (!instance->activate(48000, 1, 256) || !instance->startProcessing()) {
        result.error = "activate or start_processing refused";
        return result;
    }
    result.status = instance->plugin->process(instance->plugin, &block.process);
    result.finite = true;
    for (float* channel : block.outputPointers)
        for (int i = 0; i < 256; ++i)
            result.finite = result.finite && std::isfinite(channel[i]);
    return result;
}

TEST(ZamPlugins, ZamEQ2DescribesItselfAndProcessesABlock)
{
    SKIP_WITHOUT_ZAM();
    std::string error;
    auto module = claphost::Module::open((zamFolder / "ZamEQ2.clap").string(), &error);
    ASSERT_TRUE(module) << error;
    EXPECT_GE(module->entry()->clap_version.major, 1u);
    ASSERT_TRUE(module->init());
    const clap_plugin_factory* factory = module->factory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    const clap_plugin_descriptor* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name, "ZamEQ2");
    std::vector<std::string> features;
    for (const char* const* f = d->features; *f; ++f)
        features.push_back(*f);
    EXPECT_NE(std::find(features.begin(), features.end(), "audio-effect"), features.end());

    claphost::HostRecord host;
    auto instance = claphost::Instance::create(factory, host, d->id, &error);
    ASSERT_TRUE(instance) << error;
    EXPECT_EQ(instance->portChannels(true), std::vector<uint32_t>{1});
    EXPECT_EQ(instance->portChannels(false), std::vector<uint32_t>{1});
    EXPECT_EQ(instance->paramCount(), 12u);
    instance.reset();

    const BlockResult block = processOneBlock(zamFolder / "ZamEQ2.clap");
    EXPECT_EQ(block.status, CLAP_PROCESS_CONTINUE) << block.error;
    EXPECT_TRUE(block.finite);
}

TEST(ZamPlugins, EveryOneProcessesABlockInItsOwnPortLayout)
{
    SKIP_WITHOUT_ZAM();
    for (const auto& file : zamFiles()) {
        SCOPED_TRACE(file.string());
        const BlockResult block = processOneBlock(file);
        EXPECT_EQ(block.status, CLAP_PROCESS_CONTINUE) << block.error;
        EXPECT_TRUE(block.finite);
    }
    EXPECT_EQ(zamFiles().size(), 17u) << "zam-plugins 4.1 installs 17";
}

}  // namespace
