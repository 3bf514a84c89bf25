// Marks the module's one export; everything else is hidden.
#pragma once

#if defined(_WIN32)
#define SHELVIX_CLAP_EXPORT extern "C" __declspec(dllexport)
#else
#define SHELVIX_CLAP_EXPORT extern "C" __attribute__((visibility("default")))
#endif
