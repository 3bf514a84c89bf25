// VST 3 host objects: a component handler that counts its references and a
// host context that offers nothing.
#pragma once

#include "vst3/abi/edit_controller.h"

namespace host {

struct CountingHandler : IComponentHandler {
    CountingHandler();
    int addRefs = 0;
    int releases = 0;
    int edits = 0;  // beginEdit, performEdit, endEdit and restartComponent calls
};

struct HostContext : FUnknown {
    HostContext();
    int queries = 0;
};

}  // namespace host
