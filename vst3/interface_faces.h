// Which interface identifiers each object answers, and with which face: the
// interface list of its class row (vst3/class_data.h), read by its
// queryInterface and by the factory's createInstance, so that the two can
// never disagree.
#pragma once

#include <cstddef>

#include "vst3/class_data.h"
#include "vst3/controller.h"
#include "vst3/object.h"
#include "vst3/processor.h"

// The rows name faces by position; the records hold them there.
static_assert(offsetof(Processor, vtblIComponent) == processorFaceComponent * sizeof(void*));
static_assert(offsetof(Processor, vtblIAudioProcessor) == processorFaceAudioProcessor * sizeof(void*));
static_assert(offsetof(Processor, vtblIProcessContextRequirements) == processorFaceContextRequirements * sizeof(void*));
static_assert(offsetof(Controller, vtblIEditController) == controllerFaceEditController * sizeof(void*));
static_assert(offsetof(Controller, vtblIMidiMapping) == controllerFaceMidiMapping * sizeof(void*));

// The entry that answers iid, or null when the class's objects do not offer it.
inline const ClassInterface* faceFor(const ClassRow& row, const char* iid)
{
    for (uint32_t i = 0; i < row.interfaceCount; ++i)
        if (tuidEquals(iid, *row.interfaces[i].iid))
            return &row.interfaces[i];
    return nullptr;
}

// The address of an entry's face in a record.
inline void* faceOf(void* record, const ClassInterface* entry)
{
    return static_cast<char*>(record) + entry->face * sizeof(void*);
}

// queryInterface of any record: the face that answers iid, with a reference
// added, or null and kNoInterface with the count unchanged. A host's null
// identifier or out pointer is kInvalidArgument (the out pointer, if any, null).
template<typename Record> tresult queryFace(Record* record, const ClassRow& row, const char* iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (!iid) {
        *obj = nullptr;
        return kInvalidArgument;
    }
    const ClassInterface* entry = faceFor(row, iid);
    if (!entry) {
        *obj = nullptr;
        return kNoInterface;
    }
    *obj = faceOf(record, entry);
    refCountAdd(&record->refCount);
    return kResultOk;
}
