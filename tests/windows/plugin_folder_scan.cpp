// Lists the plug-ins a Windows host finds where hosts look for every user's
// plug-ins, below the known folder FOLDERID_ProgramFilesCommon
// (C:\Program Files\Common Files on an English Windows), searched through
// their subfolders:
// - VST 3 bundles in its VST3 folder, as Steinberg's hosting code looks for
//   them: a folder NAME.vst3 holding Contents\x86_64-win\NAME.vst3;
// - CLAP files in its CLAP folder, as CLAP's entry header names it: NAME.clap.
// Each whose module loads and exports its entry (GetPluginFactory, clap_entry)
// is printed as its path, one a line; one that does not is named on stderr.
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

bool loads(const std::string& module, const char* entry)
{
    HMODULE handle = LoadLibraryA(module.c_str());
    const bool found = handle && GetProcAddress(handle, entry);
    if (!found)
        std::fprintf(stderr, "%s: no %s (error %lu)\n", module.c_str(), entry, GetLastError());
    if (handle)
        FreeLibrary(handle);
    return found;
}

bool hasExtension(const std::string& name, const char* extension)
{
    const std::string ending = extension;
    return name.size() > ending.size() && name.ends_with(ending);
}

void scanVst3(const std::string& folder, int depth)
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
        if (hasExtension(name, ".vst3")) {
            const std::string module = path + "\\Contents\\x86_64-win\\" + name;
            if (isFile(module) && loads(module, "GetPluginFactory"))
                std::printf("%s\n", path.c_str());
        } else if (depth < 8) {
            scanVst3(path, depth + 1);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

void scanClap(const std::string& folder, int depth)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        const std::string path = folder + "\\" + name;
        if (name == "." || name == "..")
            continue;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (hasExtension(name, ".clap") && loads(path, "clap_entry"))
                std::printf("%s\n", path.c_str());
        } else if (depth < 8) {
            scanClap(path, depth + 1);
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
    scanVst3(common + "\\VST3", 0);
    scanClap(common + "\\CLAP", 0);
    return 0;
}
