// The two VST 3 classes, declared once as rows: identifier, category, names,
// flags, sub-categories and the interfaces their objects answer. The factory
// describes and creates from these rows, each object's queryInterface reads
// its row's interface list, and tools/moduleinfo writes moduleinfo.json from
// them at build time. Name, version and vendor come from metadata/identity.h.
// Each edition (vst3/edition.h) has class ids and names of its own; the mono
// edition's never change, since saved projects name them.
#pragma once

#include <cstddef>

#include "metadata/identity.h"
#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"
#include "vst3/abi/edit_controller.h"
#include "vst3/abi/factory.h"
#include "vst3/edition.h"

inline constexpr TUID dataMonoPluginCID = makeTuid(0xF8922925, 0xED124B04, 0xA217ED5B, 0x6EAB377C);
inline constexpr TUID dataMonoControllerCID = makeTuid(0x034F73BA, 0xFF314F94, 0x9192EEB4, 0xE2B98077);
inline constexpr TUID dataStereoPluginCID = makeTuid(0x5B0E61C4, 0x8D2A4F73, 0xB6E9317A, 0x40C2D95E);
inline constexpr TUID dataStereoControllerCID = makeTuid(0xC71A38F0, 0x264B4E1D, 0x9F53A8B2, 0x1D7E640B);

// UTF-16 texts of the Unicode class description, zero-filled to 64 units.
inline constexpr char16 dataMonoProductNameW[64] = u"Quarlen 1st-order low shelf example";
inline constexpr char16 dataMonoControllerNameW[64] = u"Quarlen 1st-order low shelf example Controller";
inline constexpr char16 dataStereoProductNameW[64] = u"Quarlen 1st-order low shelf example (stereo)";
inline constexpr char16 dataStereoControllerNameW[64] = u"Quarlen 1st-order low shelf example (stereo) Controller";
inline constexpr char16 dataProductVersionW[64] = u"1.3.0.1";
inline constexpr char16 dataVST3SDKVersionW[64] = u"VST 3.7.12";

// 8-bit texts of the factory and of the 8-bit class descriptions.
inline constexpr char dataMonoControllerName[] = "Quarlen 1st-order low shelf example Controller";
inline constexpr char dataStereoControllerName[] = "Quarlen 1st-order low shelf example (stereo) Controller";
inline constexpr char dataSdkVersion[] = "VST VST 3.7.12 | Varlo";
inline constexpr char dataProcessorCategory[] = "Audio Module Class";
inline constexpr char dataControllerCategory[] = "Component Controller Class";
inline constexpr char dataProcessorSubCategories[] = "Fx|Filter";

// This edition's ids and names.
inline constexpr const TUID& dataPluginCID = vst3Multichannel ? dataStereoPluginCID : dataMonoPluginCID;
inline constexpr const TUID& dataControllerCID = vst3Multichannel ? dataStereoControllerCID : dataMonoControllerCID;
inline constexpr const char* dataEditionName = vst3Multichannel ? dataStereoProductName : dataProductName;
inline constexpr const char16 (&dataEditionNameW)[64] = vst3Multichannel ? dataStereoProductNameW
                                                                         : dataMonoProductNameW;
inline constexpr const char* dataControllerName = vst3Multichannel ? dataStereoControllerName : dataMonoControllerName;
inline constexpr const char16 (&dataControllerNameW)[64] = vst3Multichannel ? dataStereoControllerNameW
                                                                            : dataMonoControllerNameW;

// PFactoryInfo flags: the factory offers the Unicode class descriptions.
inline constexpr int32_t dataFactoryFlags = kFactoryFlagUnicode;

// An interface that a class's objects answer, and the face that answers it:
// the position of that face's vtable pointer among the record's first fields
// (vst3/interface_faces.h checks the positions against the records).
struct ClassInterface {
    const TUID* iid;
    uint32_t face;
    bool atCreation;  // createInstance hands it out too, not only queryInterface
};

enum : uint32_t {
    processorFaceComponent = 0,  // Processor::vtblIComponent
    processorFaceAudioProcessor = 1,
    processorFaceContextRequirements = 2,
    controllerFaceEditController = 0,  // Controller::vtblIEditController
    controllerFaceMidiMapping = 1,
};

inline constexpr ClassInterface processorInterfaces[] = {
    {&Steinberg_FUnknown_iid, processorFaceComponent, true},
    {&Steinberg_IPluginBase_iid, processorFaceComponent, true},
    {&Steinberg_Vst_IComponent_iid, processorFaceComponent, true},
    {&Steinberg_Vst_IAudioProcessor_iid, processorFaceAudioProcessor, true},
    {&Steinberg_Vst_IProcessContextRequirements_iid, processorFaceContextRequirements, true},
};

// A controller is created only through its first face; IMidiMapping is
// reached from it by queryInterface.
inline constexpr ClassInterface controllerInterfaces[] = {
    {&Steinberg_FUnknown_iid, controllerFaceEditController, true},
    {&Steinberg_IPluginBase_iid, controllerFaceEditController, true},
    {&Steinberg_Vst_IEditController_iid, controllerFaceEditController, true},
    {&Steinberg_Vst_IMidiMapping_iid, controllerFaceMidiMapping, false},
};

// Which record the factory makes for a class.
enum class ClassObject : uint8_t { processor, controller };

struct ClassRow {
    ClassObject object;
    const TUID* cid;
    const char* category;       // 8-bit
    const char* name;           // 8-bit, for PClassInfo and PClassInfo2
    const char16 (*nameW)[64];  // the same name in UTF-16, for PClassInfoW
    uint32_t classFlags;
    int32_t cardinality;
    const char* subCategories;  // '|'-separated; empty for none
    const ClassInterface* interfaces;
    uint32_t interfaceCount;
};

// In factory order: the index a host passes to getClassInfo is the position.
inline constexpr ClassRow classRows[] = {
    {ClassObject::processor, &dataPluginCID, dataProcessorCategory, dataEditionName, &dataEditionNameW, kDistributable,
     kManyInstances, dataProcessorSubCategories, processorInterfaces,
     sizeof processorInterfaces / sizeof processorInterfaces[0]},
    {ClassObject::controller, &dataControllerCID, dataControllerCategory, dataControllerName, &dataControllerNameW, 0,
     kManyInstances, "", controllerInterfaces, sizeof controllerInterfaces / sizeof controllerInterfaces[0]},
};
inline constexpr int32_t classCount = sizeof classRows / sizeof classRows[0];

inline constexpr const ClassRow& processorClass = classRows[0];
inline constexpr const ClassRow& controllerClass = classRows[1];
static_assert(processorClass.object == ClassObject::processor && controllerClass.object == ClassObject::controller);

// The UTF-16 forms say what the 8-bit ones say.
constexpr bool sameAsciiText(const char16* wide, const char* text)
{
    for (; *text; ++wide, ++text)
        if (*wide != static_cast<char16>(*text))
            return false;
    return *wide == 0;
}
static_assert(sameAsciiText(dataProductVersionW, dataProductVersion));

// Units before the terminator.
constexpr size_t textLength(const char* text)
{
    size_t length = 0;
    while (text[length])
        ++length;
    return length;
}

// Every row's texts fit the description fields, terminator included, and
// its two names agree.
constexpr bool classRowsFit()
{
    for (const ClassRow& row : classRows)
        if (textLength(row.category) >= sizeof PClassInfo::category ||
            textLength(row.name) >= sizeof PClassInfo::name ||
            textLength(row.subCategories) >= sizeof PClassInfo2::subCategories || !sameAsciiText(*row.nameW, row.name))
            return false;
    return true;
}
static_assert(classRowsFit(), "a class row's text is too long for its field, or its UTF-16 name differs");
