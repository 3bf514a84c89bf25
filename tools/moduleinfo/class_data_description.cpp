#include "tools/moduleinfo/class_data_description.h"

#include "vst3/class_data.h"
#include "tools/moduleinfo/cid_text.h"
#include "tools/moduleinfo/utf16_text.h"
#include "vst3/abi/factory.h"

namespace moduleinfo {

// The factory's flags and the two classes' flags and cardinality are the
// factory's own choices (vst3/factory.cpp); the bundle tests compare this
// description with what the loaded factory reports.
ModuleDescription classDataDescription(const std::string& moduleName)
{
    ModuleDescription module;
    module.name = moduleName;
    module.version = dataProductVersion;
    module.vendor = dataVendor;
    module.url = dataVendorUrl;
    module.email = dataVendorEmail;
    module.factoryFlags = kFactoryFlagUnicode;

    ClassDescription processor;
    processor.cid = cidText(dataPluginCID.bytes);
    processor.category = dataProcessorCategory;
    processor.name = utf16ToUtf8(dataProductNameW);
    processor.vendor = dataVendor;  // the classes name no vendor of their own
    processor.version = utf16ToUtf8(dataProductVersionW);
    processor.sdkVersion = utf16ToUtf8(dataVST3SDKVersionW);
    processor.subCategories = splitSubCategories(dataProcessorSubCategories);
    processor.classFlags = kDistributable;
    processor.cardinality = kManyInstances;

    ClassDescription controller;
    controller.cid = cidText(dataControllerCID.bytes);
    controller.category = dataControllerCategory;
    controller.name = utf16ToUtf8(dataVST3ControllerNameW);
    controller.vendor = dataVendor;
    controller.version = utf16ToUtf8(dataProductVersionW);
    controller.sdkVersion = utf16ToUtf8(dataVST3SDKVersionW);
    controller.classFlags = 0;
    controller.cardinality = kManyInstances;

    module.classes = {processor, controller};
    return module;
}

}  // namespace moduleinfo
