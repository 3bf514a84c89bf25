// The engine's glide paths (engine/engine_glide_paths.h) as test parameters:
// each test runs on every path this build holds, a path this CPU cannot run
// is skipped by name.
#pragma once

#include <string>

#include "engine/engine_glide_paths.h"

inline bool cpuRunsGlidePath(const EngineGlidePath& path)
{
    return path.lanes <= engineGlideLanesOfCpu();
}

inline std::string glidePathSkipped(const EngineGlidePath& path)
{
    return std::string("the ") + path.name + " path: this CPU lacks its instructions";
}

// The path's name as a test name takes it ("AVX-512" as "AVX_512").
inline std::string glidePathTestName(const EngineGlidePath& path)
{
    std::string name = path.name;
    for (char& ch : name)
        if (ch == '-')
            ch = '_';
    return name;
}
