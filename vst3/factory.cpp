// The factory: describes the vendor and the two classes in the three
// description forms, and creates processors and controllers.
#include "vst3/factory.h"

#include <cstring>

#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"
#include "vst3/class_data.h"
#include "vst3/controller.h"
#include "vst3/exports.h"
#include "vst3/interface_faces.h"
#include "vst3/object.h"
#include "vst3/processor.h"

static tresult factoryQueryInterface(IPluginFactory3* self, const char* iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (!iid) {
        *obj = nullptr;
        return kInvalidArgument;
    }
    if (tuidEquals(iid, Steinberg_FUnknown_iid) || tuidEquals(iid, Steinberg_IPluginFactory_iid) ||
        tuidEquals(iid, Steinberg_IPluginFactory2_iid) || tuidEquals(iid, Steinberg_IPluginFactory3_iid)) {
        *obj = self;  // static: never counted
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

static uint32_t factoryAddRef(IPluginFactory3*)
{
    return 1;
}

static uint32_t factoryRelease(IPluginFactory3*)
{
    return 1;
}

static tresult factoryGetFactoryInfo(IPluginFactory3*, PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    copyText(info->vendor, dataVendor);
    copyText(info->url, dataVendorUrl);
    copyText(info->email, dataVendorEmail);
    info->flags = dataFactoryFlags;
    return kResultOk;
}

static int32_t factoryCountClasses(IPluginFactory3*)
{
    return classCount;
}

// The row a host's class index names, or null.
static const ClassRow* rowAt(int32_t index)
{
    return index >= 0 && index < classCount ? &classRows[index] : nullptr;
}

// The fields that all three description forms share.
template<typename Info> static void describeCommon(const ClassRow& row, Info* info)
{
    memcpy(info->cid, row.cid->bytes, sizeof info->cid);
    info->cardinality = row.cardinality;
    copyRowText(info->category, row.category);
}

static tresult factoryGetClassInfo(IPluginFactory3*, int32_t index, PClassInfo* info)
{
    const ClassRow* row = rowAt(index);
    if (!row || !info)
        return kInvalidArgument;
    describeCommon(*row, info);
    copyRowText(info->name, row->name);
    return kResultOk;
}

static tresult factoryGetClassInfo2(IPluginFactory3*, int32_t index, PClassInfo2* info)
{
    const ClassRow* row = rowAt(index);
    if (!row || !info)
        return kInvalidArgument;
    describeCommon(*row, info);
    copyRowText(info->name, row->name);
    info->classFlags = row->classFlags;
    copyRowText(info->subCategories, row->subCategories);
    copyText(info->vendor, "");
    copyText(info->version, dataProductVersion);
    copyText(info->sdkVersion, dataSdkVersion);
    return kResultOk;
}

static tresult factoryGetClassInfoUnicode(IPluginFactory3*, int32_t index, PClassInfoW* info)
{
    const ClassRow* row = rowAt(index);
    if (!row || !info)
        return kInvalidArgument;
    describeCommon(*row, info);
    memcpy(info->name, *row->nameW, sizeof info->name);
    info->classFlags = row->classFlags;
    copyRowText(info->subCategories, row->subCategories);
    info->vendor[0] = 0;
    memcpy(info->version, dataProductVersionW, sizeof info->version);
    memcpy(info->sdkVersion, dataVST3SDKVersionW, sizeof info->sdkVersion);
    return kResultOk;
}

// A new record of the row's object, with count 1, or null without memory.
static void* createObject(ClassObject object)
{
    switch (object) {
    case ClassObject::processor:
        return processorCreate();
    case ClassObject::controller:
        return controllerCreate();
    }
    return nullptr;
}

// The interface is decided before memory is taken, so that a refused request
// allocates nothing.
static tresult createThrough(const ClassRow& row, const char* iid, void** obj)
{
    const ClassInterface* entry = faceFor(row, iid);
    if (!entry || !entry->atCreation)
        return kNoInterface;
    void* record = createObject(row.object);
    if (!record)
        return kOutOfMemory;
    *obj = faceOf(record, entry);
    return kResultOk;
}

// The class is decided first, then the interface, and only then is memory
// taken. Every refusal leaves the caller's pointer null, as hosts expect.
static tresult factoryCreateInstance(IPluginFactory3*, const char* cid, const char* iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid)
        return kInvalidArgument;
    for (const ClassRow& row : classRows)
        if (tuidEquals(cid, *row.cid))
            return createThrough(row, iid, obj);
    return kNoInterface;
}

static tresult factorySetHostContext(IPluginFactory3*, FUnknown*)
{
    return kNotImplemented;
}

static const IPluginFactory3Vtbl factoryVtbl = {
    factoryQueryInterface,      factoryAddRef,         factoryRelease,        factoryGetFactoryInfo,
    factoryCountClasses,        factoryGetClassInfo,   factoryCreateInstance, factoryGetClassInfo2,
    factoryGetClassInfoUnicode, factorySetHostContext,
};

IPluginFactory3 factory = {&factoryVtbl};

SHELVIX_EXPORT IPluginFactory* GetPluginFactory()
{
    return &factory;
}
