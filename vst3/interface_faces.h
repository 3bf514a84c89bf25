// Which interface identifiers each object answers, and with which face: one
// list per object, read by its queryInterface and by the factory's
// createInstance, so that the two can never disagree.
#pragma once

#include <cstddef>

#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"
#include "vst3/abi/edit_controller.h"
#include "vst3/controller.h"
#include "vst3/object.h"
#include "vst3/processor.h"

struct InterfaceFace {
    const TUID* iid;
    size_t face;      // offset of the face field in the record
    bool atCreation;  // createInstance hands it out too, not only queryInterface
};

inline constexpr InterfaceFace processorFaces[] = {
    {&Steinberg_FUnknown_iid, offsetof(Processor, vtblIComponent), true},
    {&Steinberg_IPluginBase_iid, offsetof(Processor, vtblIComponent), true},
    {&Steinberg_Vst_IComponent_iid, offsetof(Processor, vtblIComponent), true},
    {&Steinberg_Vst_IAudioProcessor_iid, offsetof(Processor, vtblIAudioProcessor), true},
    {&Steinberg_Vst_IProcessContextRequirements_iid, offsetof(Processor, vtblIProcessContextRequirements), true},
};

// A controller is created only through its first face; IMidiMapping is
// reached from it by queryInterface.
inline constexpr InterfaceFace controllerFaces[] = {
    {&Steinberg_FUnknown_iid, offsetof(Controller, vtblIEditController), true},
    {&Steinberg_IPluginBase_iid, offsetof(Controller, vtblIEditController), true},
    {&Steinberg_Vst_IEditController_iid, offsetof(Controller, vtblIEditController), true},
    {&Steinberg_Vst_IMidiMapping_iid, offsetof(Controller, vtblIMidiMapping), false},
};

// The entry that answers iid, or null when the object does not offer it.
template<size_t N> const InterfaceFace* faceFor(const InterfaceFace (&faces)[N], const char* iid)
{
    for (const InterfaceFace& entry : faces)
        if (tuidEquals(iid, *entry.iid))
            return &entry;
    return nullptr;
}

// queryInterface of any record: the face that answers iid, with a reference
// added, or null and kNoInterface with the count unchanged. A host's null
// identifier or out pointer is kInvalidArgument (the out pointer, if any, null).
template<typename Record, size_t N>
tresult queryFace(Record* record, const InterfaceFace (&faces)[N], const char* iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (!iid) {
        *obj = nullptr;
        return kInvalidArgument;
    }
    const InterfaceFace* entry = faceFor(faces, iid);
    if (!entry) {
        *obj = nullptr;
        return kNoInterface;
    }
    *obj = reinterpret_cast<char*>(record) + entry->face;
    refCountAdd(&record->refCount);
    return kResultOk;
}
