// Writes manifest.ttl and each plug-in's data file into an LV2 bundle folder,
// at build time. Usage: generate_lv2_ttl BUNDLE_DIR BINARY_FILE_NAME
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "lv2/plugin_data.h"
#include "tools/lv2ttl/turtle.h"

static void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes what is still buffered, so a full disk shows up in the test below; the
    // destructor would drop that error silently.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: generate_lv2_ttl BUNDLE_DIR BINARY_FILE_NAME\n");
        return 2;
    }
    // Each text is complete before writeFile opens its file, so a bad unit or title leaves that
    // file untouched; files written earlier stay, and the exit code is 1.
    try {
        const std::string dir = argv[1];
        writeFile(dir + "/manifest.ttl", lv2ttl::manifestTurtle(argv[2]));
        for (const Lv2Plugin& plugin : lv2Plugins)
            writeFile(dir + "/" + plugin.dataFile, lv2ttl::pluginTurtle(plugin));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate_lv2_ttl: %s\n", e.what());
        return 1;
    }
    return 0;
}
