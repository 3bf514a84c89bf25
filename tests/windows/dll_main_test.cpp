// DllMain as the Windows loader drives it: the first attach derives the
// bundle's directories from the DLL's file name, attaches and detaches are
// counted, and thread notifications change nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A private copy of the probe DLL at <temp>\<unique>\probe.vst3\Contents\x86_64-win\probe.vst3,
// loaded by the loader, with the probe's functions.
class LoadedProbe : public testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        root = std::string(temp) + "shelvix-dllmain-" + std::to_string(GetCurrentProcessId()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name();
        contents = root + "\\probe.vst3\\Contents";
        const std::string file = contents + "\\x86_64-win\\probe.vst3";
        fs::create_directories(contents + "\\x86_64-win");
        fs::copy_file(SHELVIX_DLL_MAIN_PROBE, file, fs::copy_options::overwrite_existing);
        dll = LoadLibraryA(file.c_str());
        ASSERT_NE(dll, nullptr) << "cannot load " << file << " (error " << GetLastError() << ")";
        dllMain = function<BOOL (*)(DWORD)>("probeDllMain");
        notifications = function<LONG (*)(DWORD)>("probeNotifications");
        bindir = function<const char* (*)()>("probeBindir");
        datadir = function<const char* (*)()>("probeDatadir");
        refs = function<int (*)()>("probeRefs");
    }

    void TearDown() override
    {
        if (dll)
            FreeLibrary(dll);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    template<typename Function> Function function(const char* name)
    {
        auto found = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::string root;
    std::string contents;
    HMODULE dll = nullptr;
    BOOL (*dllMain)(DWORD) = nullptr;
    LONG (*notifications)(DWORD) = nullptr;
    const char* (*bindir)() = nullptr;
    const char* (*datadir)() = nullptr;
    int (*refs)() = nullptr;
};

TEST_F(LoadedProbe, FirstAttachDerivesTheBundleDirectoriesFromTheFileName)
{
    EXPECT_EQ(notifications(DLL_PROCESS_ATTACH), 1);
    EXPECT_EQ(refs(), 1);
    ASSERT_NE(bindir(), nullptr);
    ASSERT_NE(datadir(), nullptr);
    EXPECT_EQ(std::string(bindir()), contents + "\\x86_64-win");
    EXPECT_EQ(std::string(datadir()), contents + "\\Resources");
}

TEST_F(LoadedProbe, ThreadsStartingAndEndingChangeNothing)
{
    const char* before = bindir();
    const std::string text = before;
    const LONG attaches = notifications(DLL_THREAD_ATTACH);
    const LONG detaches = notifications(DLL_THREAD_DETACH);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] {});
    for (std::thread& t : threads)
        t.join();
    // The loader told the DLL about every thread ...
    EXPECT_GE(notifications(DLL_THREAD_ATTACH) - attaches, 4);
    EXPECT_GE(notifications(DLL_THREAD_DETACH) - detaches, 4);
    // ... and the module kept its one attach and its strings.
    EXPECT_EQ(refs(), 1);
    EXPECT_EQ(bindir(), before);
    EXPECT_EQ(std::string(bindir()), text);
}

// Thread notifications answer TRUE and leave the count and the strings as
// they are, whether the module is attached once, twice or not at all.
TEST_F(LoadedProbe, ThreadNotificationsAnswerTrueWhateverTheCount)
{
    auto expectUnchangedBy = [this](DWORD reason) {
        const int count = refs();
        const char* strings = bindir();
        EXPECT_TRUE(dllMain(reason)) << "reason " << reason << " at count " << count;
        EXPECT_EQ(refs(), count) << "reason " << reason;
        EXPECT_EQ(bindir(), strings) << "reason " << reason << " at count " << count;
    };
    for (DWORD reason : {DWORD{DLL_THREAD_ATTACH}, DWORD{DLL_THREAD_DETACH}}) {
        expectUnchangedBy(reason);  // attached by the loader
        ASSERT_TRUE(dllMain(DLL_PROCESS_ATTACH));
        expectUnchangedBy(reason);  // attached twice
        ASSERT_TRUE(dllMain(DLL_PROCESS_DETACH));
        ASSERT_TRUE(dllMain(DLL_PROCESS_DETACH));
        ASSERT_EQ(refs(), 0);
        expectUnchangedBy(reason);                 // not attached
        ASSERT_TRUE(dllMain(DLL_PROCESS_ATTACH));  // for the loader's detach at FreeLibrary
    }
}

// A detach without an attach changes nothing: the count stays at 0, so the
// next attach still derives the directories.
TEST_F(LoadedProbe, ADetachWithoutAnAttachChangesNothing)
{
    ASSERT_TRUE(dllMain(DLL_PROCESS_DETACH));  // the loader's attach, given back
    ASSERT_EQ(refs(), 0);
    EXPECT_TRUE(dllMain(DLL_PROCESS_DETACH));
    EXPECT_EQ(refs(), 0);
    EXPECT_EQ(bindir(), nullptr);
    ASSERT_TRUE(dllMain(DLL_PROCESS_ATTACH));  // also for the loader's detach at FreeLibrary
    EXPECT_EQ(refs(), 1);
    ASSERT_NE(bindir(), nullptr);
    EXPECT_EQ(std::string(bindir()), contents + "\\x86_64-win");
    EXPECT_EQ(std::string(datadir()), contents + "\\Resources");
}

// Balanced attach and detach pairs from several threads at once, each pair
// possibly the first attach and the last detach: the count ends at 0 with
// both strings freed, and the next attach derives them again.
TEST_F(LoadedProbe, BalancedPairsFromSeveralThreadsEndAtZero)
{
    ASSERT_TRUE(dllMain(DLL_PROCESS_DETACH));  // the loader's attach, given back
    ASSERT_EQ(refs(), 0);
    std::atomic<int> refused{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 2000; ++i) {
                if (!dllMain(DLL_PROCESS_ATTACH))
                    ++refused;
                dllMain(DLL_PROCESS_DETACH);
            }
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(refs(), 0);
    EXPECT_EQ(bindir(), nullptr);
    EXPECT_EQ(datadir(), nullptr);
    ASSERT_TRUE(dllMain(DLL_PROCESS_ATTACH));  // also for the loader's detach at FreeLibrary
    ASSERT_NE(bindir(), nullptr);
    EXPECT_EQ(std::string(bindir()), contents + "\\x86_64-win");
    EXPECT_EQ(std::string(datadir()), contents + "\\Resources");
}

TEST_F(LoadedProbe, CountsAttachesAndTheLastDetachFreesBothStrings)
{
    const char* first = bindir();
    EXPECT_TRUE(dllMain(DLL_PROCESS_ATTACH));
    EXPECT_EQ(refs(), 2);
    EXPECT_EQ(bindir(), first) << "a further attach must not recompute";
    EXPECT_TRUE(dllMain(DLL_PROCESS_DETACH));
    EXPECT_EQ(refs(), 1);
    EXPECT_EQ(bindir(), first);
    EXPECT_TRUE(dllMain(DLL_PROCESS_DETACH));
    EXPECT_EQ(refs(), 0);
    EXPECT_EQ(bindir(), nullptr);
    EXPECT_EQ(datadir(), nullptr);
    // Attaching again computes both strings anew.
    EXPECT_TRUE(dllMain(DLL_PROCESS_ATTACH));
    EXPECT_EQ(refs(), 1);
    ASSERT_NE(bindir(), nullptr);
    EXPECT_EQ(std::string(bindir()), contents + "\\x86_64-win");
    EXPECT_EQ(std::string(datadir()), contents + "\\Resources");
}

}  // namespace
