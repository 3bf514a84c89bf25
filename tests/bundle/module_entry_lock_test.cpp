// Two first entries at once, as a host that scans plug-ins on one thread
// while another loads the same module: the work of the first entry (finding
// the module file, deriving the directories) must never run on two threads
// at once. The program defines realpath itself, so that the module's call
// lands here first: the first caller holds on inside it until a second one
// arrives (or a while has passed), which it can only do when nothing keeps
// the second entry out. Not under sanitizers, which define realpath.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/bundle.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SHELVIX_INTERPOSE_REALPATH 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SHELVIX_INTERPOSE_REALPATH 0
#endif
#endif
#ifndef SHELVIX_INTERPOSE_REALPATH
#define SHELVIX_INTERPOSE_REALPATH 1
#endif

namespace {

std::atomic<bool> watching{false};
std::atomic<int> inside{0}, mostInside{0}, calls{0};

}  // namespace

#if SHELVIX_INTERPOSE_REALPATH
// Exported whatever visibility the build gives by default, or the module
// would bind to the C library's.
extern "C" __attribute__((visibility("default"))) char* realpath(const char* path, char* resolved)
{
    using Realpath = char* (*)(const char*, char*);
    static const Realpath next = reinterpret_cast<Realpath>(dlsym(RTLD_NEXT, "realpath"));
    if (!watching.load())
        return next(path, resolved);
    ++calls;
    const int now = ++inside;
    for (int previous = mostInside.load(); now > previous && !mostInside.compare_exchange_weak(previous, now);) { }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (now == 1 && inside.load() == 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    char* result = next(path, resolved);
    --inside;
    return result;
}
#endif

namespace {

TEST(ModuleEntryLock, KeepsASecondFirstEntryOutUntilTheFirstIsDone)
{
    if (!SHELVIX_INTERPOSE_REALPATH)
        GTEST_SKIP() << "a sanitizer defines realpath (the tsan preset runs the entry tests on threads)";
    // A private copy, entered by nobody yet.
    char name[] = "/tmp/shelvix-entry-lock-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::filesystem::path root = name, bundle = root / "shelvix.vst3";
    const std::filesystem::path file = host::moduleFileIn(bundle.string());
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::copy_file(host::moduleFileIn(test::bundlePath()), file);
    std::string error;
    auto module = host::Module::open(bundle.string(), &error);
    ASSERT_TRUE(module) << error;

    watching = true;
    std::atomic<bool> firstEntered{false}, secondEntered{false};
    std::thread first([&] { firstEntered = module->entry(); });
    while (inside.load() == 0 && calls.load() == 0)
        std::this_thread::yield();
    std::thread second([&] { secondEntered = module->entry(); });
    first.join();
    second.join();
    watching = false;

    EXPECT_TRUE(firstEntered && secondEntered);
    EXPECT_EQ(calls.load(), 1) << "the second entry worked out the directories again";
    EXPECT_EQ(mostInside.load(), 1) << "two first entries ran at once";
    EXPECT_TRUE(module->exit()) << "two entries, so the first exit is not the last";
    EXPECT_FALSE(module->exit());
    module.reset();
    std::filesystem::remove_all(root);
}

}  // namespace
