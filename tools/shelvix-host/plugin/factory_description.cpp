/*
 * Builds a module description by asking the plug-in factory about itself and then about its
 * classes. The newest interface the factory offers is found first, and its number decides which
 * class query is tried first; a failed query falls back to the next older one. Gaps are then
 * filled: a class takes the factory's vendor, and the module takes its version from one of its
 * classes. Nothing is kept between calls, and a factory that cannot answer even the plain queries
 * ends in a ToolError.
 */
#include "tools/shelvix-host/plugin/factory_description.h"

#include "tools/moduleinfo/cid_text.h"
#include "tools/moduleinfo/utf16_text.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

using moduleinfo::text8;
using moduleinfo::utf16ToUtf8;

// Only tests for the interface. A successful query adds a reference, which is given back at once
// so that the caller's count stays as it was.
bool offers(IPluginFactory3* factory, const TUID& iid)
{
    void* face = nullptr;
    if (factory->lpVtbl->queryInterface(factory, iid.bytes, &face) != kResultOk || !face)
        return false;
    factory->lpVtbl->release(factory);
    return true;
}

// The newer queries sit in later slots of the function table, which an older factory does not
// have, so they may be called only for a version that offers has confirmed.
moduleinfo::ClassDescription describeClass(IPluginFactory3* factory, int32_t index, int version)
{
    moduleinfo::ClassDescription c;
    if (version == 3) {
        PClassInfoW info{};
        if (factory->lpVtbl->getClassInfoUnicode(factory, index, &info) == kResultOk) {
            c.cid = moduleinfo::cidText(info.cid);
            c.category = text8(info.category);
            c.name = utf16ToUtf8(info.name);
            c.vendor = utf16ToUtf8(info.vendor);
            c.version = utf16ToUtf8(info.version);
            c.sdkVersion = utf16ToUtf8(info.sdkVersion);
            c.subCategories = moduleinfo::splitSubCategories(text8(info.subCategories));
            c.classFlags = info.classFlags;
            c.cardinality = info.cardinality;
            return c;
        }
    }
    // Reached for version 3 too, when the Unicode query failed for this class.
    if (version >= 2) {
        PClassInfo2 info{};
        if (factory->lpVtbl->getClassInfo2(factory, index, &info) == kResultOk) {
            c.cid = moduleinfo::cidText(info.cid);
            c.category = text8(info.category);
            c.name = text8(info.name);
            c.vendor = text8(info.vendor);
            c.version = text8(info.version);
            c.sdkVersion = text8(info.sdkVersion);
            c.subCategories = moduleinfo::splitSubCategories(text8(info.subCategories));
            c.classFlags = info.classFlags;
            c.cardinality = info.cardinality;
            return c;
        }
    }
    // The plain description carries no vendor, version, SDK version, subcategories or class flags,
    // so those fields keep their defaults.
    PClassInfo info{};
    if (factory->lpVtbl->getClassInfo(factory, index, &info) != kResultOk)
        throw ToolError("the factory cannot describe its class " + std::to_string(index));
    c.cid = moduleinfo::cidText(info.cid);
    c.category = text8(info.category);
    c.name = text8(info.name);
    c.cardinality = info.cardinality;
    return c;
}

}  // namespace

moduleinfo::ModuleDescription factoryDescription(IPluginFactory3* factory, const std::string& moduleName)
{
    moduleinfo::ModuleDescription module;
    module.name = moduleName;
    PFactoryInfo info{};
    if (factory->lpVtbl->getFactoryInfo(factory, &info) != kResultOk)
        throw ToolError("the factory does not describe itself (getFactoryInfo failed)");
    module.vendor = text8(info.vendor);
    module.url = text8(info.url);
    module.email = text8(info.email);
    module.factoryFlags = info.flags;

    // Asked from newest to oldest, because a factory with the third interface normally offers the
    // second as well.
    const int version = offers(factory, Steinberg_IPluginFactory3_iid)   ? 3
                        : offers(factory, Steinberg_IPluginFactory2_iid) ? 2
                                                                         : 1;
    const int32_t count = factory->lpVtbl->countClasses(factory);
    for (int32_t i = 0; i < count; ++i) {
        moduleinfo::ClassDescription c = describeClass(factory, i, version);
        // Decided per class, so a class that names its own vendor keeps it.
        if (c.vendor.empty())
            c.vendor = module.vendor;
        module.classes.push_back(std::move(c));
    }
    // The search stops at the first processor even if its version is empty. With a controller
    // "1.0" listed before a processor "1.2", the module gets "1.2".
    for (const moduleinfo::ClassDescription& c : module.classes)
        if (c.category == "Audio Module Class") {
            module.version = c.version;
            break;
        }
    // Covers a module without a processor class as well as a processor that reports no version.
    if (module.version.empty() && !module.classes.empty())
        module.version = module.classes.front().version;
    return module;
}

}  // namespace shelvix_host
