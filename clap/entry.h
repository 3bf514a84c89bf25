// The module's init count: how many successful entry inits are not yet
// balanced by a deinit. The factory serves only while it is above zero.
#pragma once

#include <cstdint>

// Thread-safe.
bool moduleInitialized();
