// Build step: writes a bundle's Contents/Resources/moduleinfo.json from the
// class data, for any target platform (it runs on the build machine).
//   generate_moduleinfo NAME OUTPUT
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/moduleinfo/class_data_description.h"
#include "tools/moduleinfo/moduleinfo_json.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: generate_moduleinfo NAME OUTPUT\n");
        return 2;
    }
    const std::string output = argv[2];
    const std::string partial = output + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << moduleinfo::moduleInfoJson(moduleinfo::classDataDescription(argv[1]));
        if (!file.flush()) {
            std::fprintf(stderr, "generate_moduleinfo: cannot write %s\n", partial.c_str());
            std::remove(partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "generate_moduleinfo: cannot rename %s to %s\n", partial.c_str(), output.c_str());
        std::remove(partial.c_str());
        return 1;
    }
    return 0;
}
