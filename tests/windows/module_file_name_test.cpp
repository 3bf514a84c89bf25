// DllMain reads its file name into 260 characters. The longest name that
// fits (259 characters and the terminator) loads; one character more and the
// name would be cut short, so the attach refuses the module instead of
// deriving its directories from a wrong path.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "tests/support/bundle.h"

namespace fs = std::filesystem;

namespace {

class LongModuleName : public testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        root = std::string(temp) + "shelvix-name-" + std::to_string(GetCurrentProcessId());
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // A copy of the module whose full file name has exactly `length` characters:
    // <root>\<padding>\shelvix.vst3\Contents\x86_64-win\shelvix.vst3.
    std::string copyWithNameLength(size_t length)
    {
        const std::string tail = "\\shelvix.vst3\\Contents\\x86_64-win\\shelvix.vst3";
        const size_t fixed = root.size() + 1 + tail.size();
        if (length < fixed + 1)
            return {};
        const std::string file = root + "\\" + std::string(length - fixed, 'p') + tail;
        fs::create_directories(fs::path(file).parent_path());
        fs::copy_file(host::moduleFileIn(test::bundlePath()), file, fs::copy_options::overwrite_existing);
        return file;
    }

    std::string root;
};

TEST_F(LongModuleName, LongestNameThatFitsLoads)
{
    const std::string file = copyWithNameLength(259);
    if (file.empty())
        GTEST_SKIP() << "the temporary folder " << root << " is too long for this test";
    HMODULE dll = LoadLibraryA(file.c_str());
    ASSERT_NE(dll, nullptr) << "error " << GetLastError() << " loading " << file;
    char name[1024];
    EXPECT_EQ(GetModuleFileNameA(dll, name, sizeof name), 259u) << "the loader renamed the file: " << name;
    EXPECT_NE(GetProcAddress(dll, "GetPluginFactory"), nullptr);
    FreeLibrary(dll);
}

TEST_F(LongModuleName, OneCharacterMoreIsRefusedByTheAttach)
{
    const std::string file = copyWithNameLength(260);
    if (file.empty())
        GTEST_SKIP() << "the temporary folder " << root << " is too long for this test";
    SetLastError(0);
    HMODULE dll = LoadLibraryA(file.c_str());
    const DWORD error = GetLastError();
    if (dll)
        FreeLibrary(dll);
    if (!dll && error == ERROR_FILENAME_EXCED_RANGE)
        GTEST_SKIP() << "this loader refuses the name before DllMain runs";
    EXPECT_EQ(dll, nullptr) << "a 260-character name loaded";
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
}

}  // namespace
