// juce_host_tests [gtest options] [bundle]: the bundle driven by JUCE's VST 3
// hosting, each view compared with our own harness.
#include <cstdlib>
#include <iostream>

#include "tests/juce_host/juce_host_test.h"

namespace juce_host {
namespace {

std::string& bundle()
{
    static std::string path;
    return path;
}

}  // namespace

const std::string& bundlePath()
{
    return bundle();
}

}  // namespace juce_host

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const char* fromEnvironment = std::getenv("SHELVIX_BUNDLE");
    juce_host::bundle() = argc > 1                              ? argv[1]
                          : fromEnvironment && *fromEnvironment ? fromEnvironment
                                                                : SHELVIX_BUNDLE_DEFAULT;
    int result;
    {
        hosted::Runtime juce;
        result = RUN_ALL_TESTS();
    }
    // JUCE's shutdown: its singletons go, and the module handle with them.
    for (const std::string& where : hosted::takeAssertions()) {
        std::cerr << "JUCE's hosting code asserted at shutdown in " << where << '\n';
        result = 1;
    }
    return result;
}
