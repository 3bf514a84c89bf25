// The edit controller: two faces over one heap record holding the plain values
// that a host's generic editor shows. It never calls the host or the processor.
#pragma once

#include "metadata/parameters.h"
#include "vst3/abi/edit_controller.h"

struct Controller {
    const IEditControllerVtbl* vtblIEditController;  // faces first, in this order
    const IMidiMappingVtbl* vtblIMidiMapping;
    uint32_t refCount;                    // shared by both faces
    FUnknown* context;                    // the host's, not counted; non-null once initialized
    double parameters[parameterCount];    // plain values, by ParamData position
    IComponentHandler* componentHandler;  // one reference held while set
};

// Allocates a controller with count 1, handed out through its IEditController face.
Controller* controllerCreate();
