// Marks the module's few exported entry points; everything else is hidden.
#pragma once

#if defined(_WIN32)
#define SHELVIX_EXPORT extern "C" __declspec(dllexport)
#else
#define SHELVIX_EXPORT extern "C" __attribute__((visibility("default")))
#endif
