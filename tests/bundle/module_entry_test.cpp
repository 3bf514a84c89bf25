// Module entry and exit as a Linux host calls them: counting, and the bundle
// directories derived from where the module file really lies.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/bundle.h"

namespace fs = std::filesystem;

namespace {

// A private copy of a file in a fresh folder tree, so that each test loads its
// own instance of the library with its own module-wide variables.
class ScratchDir {
public:
    ScratchDir()
    {
        char name[] = "/tmp/shelvix-entry-XXXXXX";
        root_ = mkdtemp(name);
    }
    ~ScratchDir() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

std::string moduleFile()
{
    return host::moduleFileIn(test::bundlePath());
}

fs::path copyInto(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to);
    return to;
}

// The bundle's module copied into a scratch bundle and opened from there,
// unentered, with module-wide variables of its own.
std::unique_ptr<host::Module> openPrivateCopy(const ScratchDir& dir)
{
    const fs::path bundle = dir.root() / "shelvix.vst3";
    copyInto(moduleFile(), host::moduleFileIn(bundle.string()));
    std::string error;
    auto module = host::Module::open(bundle.string(), &error);
    EXPECT_TRUE(module) << error;
    return module;
}

TEST(ModuleEntry, CountsEntriesAndTheLastExitAnswersFalse)
{
    ScratchDir dir;
    auto module = openPrivateCopy(dir);
    ASSERT_TRUE(module);
    EXPECT_FALSE(module->exit()) << "an exit without an entry";
    EXPECT_TRUE(module->entry());
    EXPECT_TRUE(module->entry());
    EXPECT_TRUE(module->exit());
    EXPECT_FALSE(module->exit());
    // Entry, exit, entry again: the second first entry starts anew.
    EXPECT_TRUE(module->entry());
    EXPECT_FALSE(module->exit());
}

// Balanced entry and exit pairs from several threads at once, as when a host
// scans plug-ins on one thread while another loads the same module. Returns
// how many entries failed.
template<typename Entry, typename Exit> int enterAndExitFromThreads(Entry entry, Exit exit)
{
    constexpr int threadCount = 8;
    constexpr int pairsPerThread = 2000;
    std::atomic<int> failedEntries{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < pairsPerThread; ++i) {
                if (!entry())
                    ++failedEntries;
                exit();
            }
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    return failedEntries.load();
}

TEST(ModuleEntry, BalancedPairsFromSeveralThreadsEndAtZeroAndTheModuleStillWorks)
{
    ScratchDir dir;
    auto module = openPrivateCopy(dir);
    ASSERT_TRUE(module);
    host::Module* shared = module.get();
    EXPECT_EQ(enterAndExitFromThreads([shared] { return shared->entry(); }, [shared] { return shared->exit(); }), 0);
    // The count is back at 0: one entry and its exit are the last exit again.
    ASSERT_TRUE(module->entry());
    std::string error;
    {
        auto instance = host::PluginInstance::create(module->factory(), &error);
        ASSERT_TRUE(instance) << error;
        ASSERT_TRUE(instance->activate(48000));
        float sample = 1.0f;
        EXPECT_EQ(instance->process(&sample, &sample, 1), kResultOk);
        EXPECT_EQ(sample, 1.0f) << "the defaults are 0 dB";
    }
    EXPECT_FALSE(module->exit());
}

TEST(ModuleEntry, FactoryIsAvailableBeforeAnyEntry)
{
    ScratchDir dir;
    auto module = openPrivateCopy(dir);
    ASSERT_TRUE(module);
    IPluginFactory3* before = module->factory();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->lpVtbl->countClasses(before), 2);
    ASSERT_TRUE(module->entry());
    EXPECT_EQ(module->factory(), before);
    module->exit();
    EXPECT_EQ(module->factory(), before);
}

// The directory probe: the module's entry code in a library of its own.
struct Probe {
    void* handle;
    bool (*entry)();
    bool (*exit)();
    const char* (*bindir)();
    const char* (*datadir)();
    int (*refs)();

    explicit Probe(const fs::path& file)
    {
        handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle, nullptr) << dlerror();
        entry = reinterpret_cast<bool (*)()>(dlsym(handle, "probeEntry"));
        exit = reinterpret_cast<bool (*)()>(dlsym(handle, "probeExit"));
        bindir = reinterpret_cast<const char* (*)()>(dlsym(handle, "probeBindir"));
        datadir = reinterpret_cast<const char* (*)()>(dlsym(handle, "probeDatadir"));
        refs = reinterpret_cast<int (*)()>(dlsym(handle, "probeRefs"));
    }
    ~Probe() { dlclose(handle); }
};

fs::path canonicalRoot(const ScratchDir& dir)
{
    return fs::canonical(dir.root());
}

TEST(ModuleDirectories, FromTheModuleFileInsideTheBundle)
{
    ScratchDir dir;
    const fs::path file =
        copyInto(SHELVIX_DIRS_PROBE, dir.root() / "p" / "shelvix.vst3" / "Contents" / "x86_64-linux" / "shelvix.so");
    Probe probe(file);
    ASSERT_TRUE(probe.entry());
    const fs::path contents = canonicalRoot(dir) / "p" / "shelvix.vst3" / "Contents";
    EXPECT_EQ(std::string(probe.bindir()), (contents / "x86_64-linux").string());
    EXPECT_EQ(std::string(probe.datadir()), (contents / "Resources").string());
    // A second entry only counts; the last exit frees both strings.
    ASSERT_TRUE(probe.entry());
    EXPECT_EQ(probe.refs(), 2);
    EXPECT_TRUE(probe.exit());
    EXPECT_NE(probe.bindir(), nullptr);
    EXPECT_FALSE(probe.exit());
    EXPECT_EQ(probe.bindir(), nullptr);
    EXPECT_EQ(probe.datadir(), nullptr);
    EXPECT_EQ(probe.refs(), 0);
}

// An exit without an entry answers false and changes nothing: the count does
// not go below zero, so the next entry still works out the directories.
TEST(ModuleDirectories, AnExitWithoutAnEntryChangesNothing)
{
    ScratchDir dir;
    const fs::path file =
        copyInto(SHELVIX_DIRS_PROBE, dir.root() / "p" / "shelvix.vst3" / "Contents" / "x86_64-linux" / "shelvix.so");
    Probe probe(file);
    for (int round = 0; round < 2; ++round) {  // before the first entry, and after the last exit
        EXPECT_FALSE(probe.exit());
        EXPECT_FALSE(probe.exit());
        EXPECT_EQ(probe.refs(), 0);
        EXPECT_EQ(probe.bindir(), nullptr);
        ASSERT_TRUE(probe.entry());
        EXPECT_EQ(probe.refs(), 1);
        const fs::path contents = canonicalRoot(dir) / "p" / "shelvix.vst3" / "Contents";
        ASSERT_NE(probe.bindir(), nullptr);
        EXPECT_EQ(std::string(probe.bindir()), (contents / "x86_64-linux").string());
        EXPECT_EQ(std::string(probe.datadir()), (contents / "Resources").string());
        EXPECT_FALSE(probe.exit());
    }
}

TEST(ModuleDirectories, BalancedPairsFromSeveralThreadsLeaveNothingBehind)
{
    ScratchDir dir;
    const fs::path file =
        copyInto(SHELVIX_DIRS_PROBE, dir.root() / "p" / "shelvix.vst3" / "Contents" / "x86_64-linux" / "shelvix.so");
    Probe probe(file);
    EXPECT_EQ(enterAndExitFromThreads(probe.entry, probe.exit), 0);
    EXPECT_EQ(probe.refs(), 0);
    EXPECT_EQ(probe.bindir(), nullptr);
    EXPECT_EQ(probe.datadir(), nullptr);
    ASSERT_TRUE(probe.entry());
    const fs::path contents = canonicalRoot(dir) / "p" / "shelvix.vst3" / "Contents";
    EXPECT_EQ(std::string(probe.bindir()), (contents / "x86_64-linux").string());
    EXPECT_EQ(std::string(probe.datadir()), (contents / "Resources").string());
    EXPECT_FALSE(probe.exit());
}

TEST(ModuleDirectories, ThroughASymbolicLinkAreThoseOfTheTarget)
{
    ScratchDir dir;
    const fs::path real =
        copyInto(SHELVIX_DIRS_PROBE, dir.root() / "real" / "shelvix.vst3" / "Contents" / "x86_64-linux" / "shelvix.so");
    const fs::path link = dir.root() / "elsewhere" / "shelvix.vst3" / "Contents" / "x86_64-linux" / "shelvix.so";
    fs::create_directories(link.parent_path());
    fs::create_symlink(real, link);
    Probe probe(link);
    ASSERT_TRUE(probe.entry());
    const fs::path contents = canonicalRoot(dir) / "real" / "shelvix.vst3" / "Contents";
    EXPECT_EQ(std::string(probe.bindir()), (contents / "x86_64-linux").string());
    EXPECT_EQ(std::string(probe.datadir()), (contents / "Resources").string());
    EXPECT_FALSE(probe.exit());
}

// A module file with only one separator in its path cannot lie in a bundle:
// the entry fails and keeps nothing.
TEST(ModuleDirectories, APathWithoutTwoSeparatorsFailsCleanly)
{
    const fs::path file = "/shelvix-entry-probe.so";
    std::error_code error;
    fs::copy_file(SHELVIX_DIRS_PROBE, file, fs::copy_options::overwrite_existing, error);
    if (error)
        GTEST_SKIP() << "cannot write " << file << ": " << error.message();
    {
        Probe probe(file);
        EXPECT_FALSE(probe.entry());
        EXPECT_EQ(probe.refs(), 0);
        EXPECT_EQ(probe.bindir(), nullptr);
        EXPECT_EQ(probe.datadir(), nullptr);
    }
    fs::remove(file);
}

}  // namespace
