// Lists the VST 3 bundles a Windows host finds where Steinberg's hosting code
// looks for every user's plug-ins: the VST3 folder in the known folder
// FOLDERID_ProgramFilesCommon (C:\Program Files\Common Files on an English
// Windows), searched through its subfolders. A bundle is a folder NAME.vst3
// holding Contents\x86_64-win\NAME.vst3; it is printed as its folder's path,
// one a line, for a host to load.
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string commonProgramFiles()
{
    PWSTR wide = nullptr;
    std::string path;
    if (SHGetKnownFolderPath(FOLDERID_ProgramFilesCommon, 0, nullptr, &wide) == S_OK) {
        char narrow[MAX_PATH * 2];
        if (WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr) > 0)
            path = narrow;
    }
    CoTaskMemFree(wide);
    return path;
}

bool isFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void scan(const std::string& folder, int depth)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == ".." || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const std::string path = folder + "\\" + name;
        if (name.size() > 5 && name.ends_with(".vst3")) {
            if (isFile(path + "\\Contents\\x86_64-win\\" + name))
                std::printf("%s\n", path.c_str());
        } else if (depth < 8) {
            scan(path, depth + 1);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace

int main()
{
    const std::string common = commonProgramFiles();
    if (common.empty()) {
        std::fprintf(stderr, "no known folder FOLDERID_ProgramFilesCommon\n");
        return 1;
    }
    scan(common + "\\VST3", 0);
    return 0;
}
