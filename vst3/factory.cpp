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
    info->flags = kFactoryFlagUnicode;
    return kResultOk;
}

static int32_t factoryCountClasses(IPluginFactory3*)
{
    return 2;
}

// The fields that all three description forms share.
template<typename Info> static void describeCommon(int32_t index, Info* info)
{
    memcpy(info->cid, (index == 0 ? dataPluginCID : dataControllerCID).bytes, sizeof info->cid);
    info->cardinality = kManyInstances;
    if (index == 0)
        copyText(info->category, dataProcessorCategory);
    else
        copyText(info->category, dataControllerCategory);
}

static tresult factoryGetClassInfo(IPluginFactory3*, int32_t index, PClassInfo* info)
{
    if ((index != 0 && index != 1) || !info)
        return kInvalidArgument;
    describeCommon(index, info);
    if (index == 0)
        copyText(info->name, dataProductName);
    else
        copyText(info->name, dataControllerName);
    return kResultOk;
}

static tresult factoryGetClassInfo2(IPluginFactory3*, int32_t index, PClassInfo2* info)
{
    if ((index != 0 && index != 1) || !info)
        return kInvalidArgument;
    describeCommon(index, info);
    if (index == 0) {
        copyText(info->name, dataProductName);
        info->classFlags = kDistributable;
        copyText(info->subCategories, dataProcessorSubCategories);
    } else {
        copyText(info->name, dataControllerName);
        info->classFlags = 0;
        copyText(info->subCategories, "");
    }
    copyText(info->vendor, "");
    copyText(info->version, dataProductVersion);
    copyText(info->sdkVersion, dataSdkVersion);
    return kResultOk;
}

static tresult factoryGetClassInfoUnicode(IPluginFactory3*, int32_t index, PClassInfoW* info)
{
    if ((index != 0 && index != 1) || !info)
        return kInvalidArgument;
    describeCommon(index, info);
    memcpy(info->name, index == 0 ? dataProductNameW : dataVST3ControllerNameW, sizeof info->name);
    if (index == 0) {
        info->classFlags = kDistributable;
        copyText(info->subCategories, dataProcessorSubCategories);
    } else {
        info->classFlags = 0;
        copyText(info->subCategories, "");
    }
    info->vendor[0] = 0;
    memcpy(info->version, dataProductVersionW, sizeof info->version);
    memcpy(info->sdkVersion, dataVST3SDKVersionW, sizeof info->sdkVersion);
    return kResultOk;
}

// The interface is decided before memory is taken, so that a refused request
// allocates nothing.
template<typename Record, size_t N>
static tresult createThrough(const InterfaceFace (&faces)[N], Record* (*create)(), const char* iid, void** obj)
{
    const InterfaceFace* entry = faceFor(faces, iid);
    if (!entry || !entry->atCreation)
        return kNoInterface;
    Record* record = create();
    if (!record)
        return kOutOfMemory;
    *obj = reinterpret_cast<char*>(record) + entry->face;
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
    if (tuidEquals(cid, dataPluginCID))
        return createThrough(processorFaces, processorCreate, iid, obj);
    if (tuidEquals(cid, dataControllerCID))
        return createThrough(controllerFaces, controllerCreate, iid, obj);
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
