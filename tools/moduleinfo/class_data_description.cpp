#include "tools/moduleinfo/class_data_description.h"

#include "vst3/class_data.h"
#include "tools/moduleinfo/cid_text.h"
#include "tools/moduleinfo/utf16_text.h"

namespace moduleinfo {

// The factory's flags and each class's description come from the rows the
// factory itself reads (vst3/class_data.h); the bundle tests compare this
// description with what the loaded factory reports.
ModuleDescription classDataDescription(const std::string& moduleName)
{
    ModuleDescription module;
    module.name = moduleName;
    module.version = dataProductVersion;
    module.vendor = dataVendor;
    module.url = dataVendorUrl;
    module.email = dataVendorEmail;
    module.factoryFlags = dataFactoryFlags;

    for (const ClassRow& row : classRows) {
        ClassDescription description;
        description.cid = cidText(row.cid->bytes);
        description.category = row.category;
        description.name = utf16ToUtf8(*row.nameW);
        description.vendor = dataVendor;  // the classes name no vendor of their own
        description.version = utf16ToUtf8(dataProductVersionW);
        description.sdkVersion = utf16ToUtf8(dataVST3SDKVersionW);
        description.subCategories = splitSubCategories(row.subCategories);
        description.classFlags = row.classFlags;
        description.cardinality = row.cardinality;
        module.classes.push_back(description);
    }
    return module;
}

}  // namespace moduleinfo
