// Creating objects through the factory, and the faces and reference counts
// of processors and controllers as a host navigates between them.
#include <gtest/gtest.h>

#include "tests/support/bundle.h"

namespace {

// Asks for iid through a face and returns the answer; a refusal must also
// null the out pointer.
template<typename Face> void* ask(Face* face, const TUID& iid, tresult* result)
{
    // Starts as its own address, which is never null, so a refusal that leaves the pointer alone
    // is told apart from one that nulls it.
    void* obj = &obj;
    *result = face->lpVtbl->queryInterface(face, iid.bytes, &obj);
    if (*result != kResultOk)
        EXPECT_EQ(obj, nullptr);
    // On success the caller owns the reference that the query added and has to release it.
    return obj;
}

// Reads the count without changing it: with 3 references held, addRef makes 4 and release answers
// 3. The caller must hold at least one reference, or the release would free the object.
template<typename Face> uint32_t countOf(Face* face)
{
    face->lpVtbl->addRef(face);
    return face->lpVtbl->release(face);
}

TEST(CreateInstance, ProcessorThroughEachOfferedInterface)
{
    // Pairs an interface asked for at creation with the place of the returned face in the record.
    // The faces lie one pointer apart, so index 2 is 16 bytes in on a 64-bit build.
    struct Case {
        const TUID* iid;
        size_t faceIndex;  // which face field of the record comes back
    };
    const Case cases[] = {{&Steinberg_FUnknown_iid, 0},
                          {&Steinberg_IPluginBase_iid, 0},
                          {&Steinberg_Vst_IComponent_iid, 0},
                          {&Steinberg_Vst_IAudioProcessor_iid, 1},
                          {&Steinberg_Vst_IProcessContextRequirements_iid, 2}};
    for (const Case& c : cases) {
        // Any of the interfaces can be handled as FUnknown, since each begins with queryInterface,
        // addRef and release.
        auto* face = test::create<FUnknown>(test::processorCid(), *c.iid);
        ASSERT_NE(face, nullptr);
        tresult result;
        // Asking for FUnknown leads to face 0, the start of the record, and so gives the base from
        // which the offset of the created face is measured.
        auto* record = static_cast<char*>(ask(face, Steinberg_FUnknown_iid, &result));
        ASSERT_EQ(result, kResultOk);
        EXPECT_EQ(reinterpret_cast<char*>(face), record + c.faceIndex * sizeof(void*));
        // Two references are held, one from creation and one from ask(), hence 1 and then 0.
        EXPECT_EQ(face->lpVtbl->release(face), 1u);
        EXPECT_EQ(face->lpVtbl->release(face), 0u);  // frees, whichever face it came through
    }
}

TEST(CreateInstance, ControllerOnlyThroughItsEditController)
{
    for (const TUID* iid : {&Steinberg_FUnknown_iid, &Steinberg_IPluginBase_iid, &Steinberg_Vst_IEditController_iid}) {
        auto* controller = test::create<IEditController>(test::controllerCid(), *iid);
        ASSERT_NE(controller, nullptr);
        tresult result;
        // The same pointer must come back whichever identifier created the object. The query adds
        // a reference, so two releases follow.
        EXPECT_EQ(ask(controller, Steinberg_Vst_IEditController_iid, &result), controller);
        controller->lpVtbl->release(controller);
        EXPECT_EQ(controller->lpVtbl->release(controller), 0u);
    }
}

// Every refusal nulls the caller's pointer, as hosts expect: a known class asked
// for an interface it does not offer at creation (IMidiMapping included,
// although a controller answers it later through queryInterface), a class the
// module does not offer, and an interface identifier used as a class one.
TEST(CreateInstance, EveryRefusalLeavesTheOutPointerNull)
{
    IPluginFactory3* f = test::factory();
    // Paired with FUnknown below, so the class identifier alone is the reason for the refusal.
    const TUID unknown = makeTuid(0x12345678, 0x9ABCDEF0, 0x12345678, 0x9ABCDEF0);
    const std::pair<const char*, const TUID*> refused[] = {
        {test::processorCid(), &Steinberg_Vst_IEditController_iid},
        {test::processorCid(), &Steinberg_IPluginFactory_iid},
        {test::controllerCid(), &Steinberg_Vst_IMidiMapping_iid},
        {test::controllerCid(), &Steinberg_Vst_IComponent_iid},
        {unknown.bytes, &Steinberg_FUnknown_iid},
        {Steinberg_Vst_IComponent_iid.bytes, &Steinberg_FUnknown_iid},
    };
    // Only its address is used, as a non-null start for the out pointer; its value is never read.
    int marker;
    for (auto [cid, iid] : refused) {
        void* obj = &marker;
        EXPECT_EQ(f->lpVtbl->createInstance(f, cid, iid->bytes, &obj), kNoInterface);
        EXPECT_EQ(obj, nullptr);
    }
}

// The processor's queryInterface table, asked through each of its three faces.
TEST(QueryInterface, ProcessorAnswersTheSameFromEveryFace)
{
    auto* component = test::create<IComponent>(test::processorCid(), Steinberg_Vst_IComponent_iid);
    ASSERT_NE(component, nullptr);
    // The IComponent face is face 0, so its address is also that of the record.
    char* record = reinterpret_cast<char*>(component);
    void* faces[3] = {record, record + sizeof(void*), record + 2 * sizeof(void*)};

    struct Row {
        const TUID* iid;
        int face;  // -1: refused
    };
    const Row table[] = {
        {&Steinberg_FUnknown_iid, 0},
        {&Steinberg_IPluginBase_iid, 0},
        {&Steinberg_Vst_IComponent_iid, 0},
        {&Steinberg_Vst_IAudioProcessor_iid, 1},
        {&Steinberg_Vst_IProcessContextRequirements_iid, 2},
        {&Steinberg_Vst_IEditController_iid, -1},
        {&Steinberg_Vst_IMidiMapping_iid, -1},
        {&Steinberg_IPluginFactory_iid, -1},
        {&Steinberg_IPluginFactory2_iid, -1},
        {&Steinberg_IPluginFactory3_iid, -1},
        {&Steinberg_IBStream_iid, -1},
    };
    // Counts the creation reference plus one for each accepted query. Nothing is released inside
    // the loops: 5 accepted rows through 3 faces add 15, which ends at 16.
    uint32_t expectedCount = 1;
    for (void* from : faces) {
        auto* face = static_cast<FUnknown*>(from);
        for (const Row& row : table) {
            tresult result;
            void* answer = ask(face, *row.iid, &result);
            if (row.face < 0) {
                EXPECT_EQ(result, kNoInterface);
            } else {
                EXPECT_EQ(result, kResultOk);
                EXPECT_EQ(answer, faces[row.face]);
                ++expectedCount;
            }
            // Checked after refusals too, where the count must stay as it was. Reading it through
            // the face just asked shows that the three faces share one count.
            EXPECT_EQ(countOf(face), expectedCount);
        }
    }
    // Give the references back through a different face than they came from.
    for (uint32_t left = expectedCount; left > 1; --left)
        EXPECT_EQ(static_cast<FUnknown*>(faces[left % 3])->lpVtbl->release(static_cast<FUnknown*>(faces[left % 3])),
                  left - 1);
    // The loop above stops with one reference left: from 16 its first release goes through face 1
    // and answers 15, its last answers 1. This one frees the object.
    EXPECT_EQ(component->lpVtbl->release(component), 0u);
}

TEST(QueryInterface, ControllerAnswersTheSameFromBothFaces)
{
    auto* controller = test::create<IEditController>(test::controllerCid(), Steinberg_Vst_IEditController_iid);
    ASSERT_NE(controller, nullptr);
    tresult result;
    auto* midi = static_cast<IMidiMapping*>(ask(controller, Steinberg_Vst_IMidiMapping_iid, &result));
    ASSERT_EQ(result, kResultOk);
    // The mapping face follows the controller's first face directly, one pointer further on.
    EXPECT_EQ(reinterpret_cast<char*>(midi), reinterpret_cast<char*>(controller) + sizeof(void*));

    // A null second field marks an interface that must be refused.
    const std::pair<const TUID*, void*> table[] = {
        {&Steinberg_FUnknown_iid, controller},
        {&Steinberg_IPluginBase_iid, controller},
        {&Steinberg_Vst_IEditController_iid, controller},
        {&Steinberg_Vst_IMidiMapping_iid, midi},
        {&Steinberg_Vst_IComponent_iid, nullptr},
        {&Steinberg_Vst_IAudioProcessor_iid, nullptr},
        {&Steinberg_Vst_IProcessContextRequirements_iid, nullptr},
        {&Steinberg_IPluginFactory3_iid, nullptr},
    };
    // One reference from creation and one from the query for midi. The 4 accepted rows, asked
    // through 2 faces, bring it to 10.
    uint32_t expectedCount = 2;
    for (FUnknown* face : {reinterpret_cast<FUnknown*>(controller), reinterpret_cast<FUnknown*>(midi)})
        for (auto [iid, expected] : table) {
            void* answer = ask(face, *iid, &result);
            EXPECT_EQ(answer, expected);
            EXPECT_EQ(result, expected ? kResultOk : kNoInterface);
            expectedCount += expected ? 1 : 0;
            EXPECT_EQ(countOf(face), expectedCount);
        }
    // All but the last reference go back through midi, although half of the loop's queries went
    // through the other face.
    for (uint32_t left = expectedCount; left > 1; --left)
        EXPECT_EQ(midi->lpVtbl->release(midi), left - 1);
    EXPECT_EQ(controller->lpVtbl->release(controller), 0u);
}

TEST(ReferenceCount, AddRefAndReleaseThroughDifferentFaces)
{
    auto* processor = test::create<IAudioProcessor>(test::processorCid(), Steinberg_Vst_IAudioProcessor_iid);
    ASSERT_NE(processor, nullptr);
    auto* component = test::query<IComponent>(processor, Steinberg_Vst_IComponent_iid);  // 2
    // Creation and the query above hold two references, so this third one is counted although it
    // comes through another face than the query's answer.
    EXPECT_EQ(processor->lpVtbl->addRef(processor), 3u);
    EXPECT_EQ(component->lpVtbl->release(component), 2u);
    EXPECT_EQ(component->lpVtbl->release(component), 1u);
    EXPECT_EQ(processor->lpVtbl->release(processor), 0u);
}

TEST(ReferenceCount, ManyObjectsLiveIndependently)
{
    std::vector<IComponent*> components;
    std::vector<IEditController*> controllers;
    // All 16 pairs are created before the first release, so they exist side by side.
    for (int i = 0; i < 16; ++i) {
        components.push_back(test::create<IComponent>(test::processorCid(), Steinberg_Vst_IComponent_iid));
        controllers.push_back(test::create<IEditController>(test::controllerCid(), Steinberg_Vst_IEditController_iid));
    }
    for (int i = 0; i < 16; ++i) {
        ASSERT_NE(components[i], nullptr);
        ASSERT_NE(controllers[i], nullptr);
        // Earlier components are already released here, and only their addresses are compared.
        // Those must differ because all of them were alive together.
        for (int j = 0; j < i; ++j)
            ASSERT_NE(components[i], components[j]);
        // A count shared between objects would not reach 0 at the first release.
        EXPECT_EQ(components[i]->lpVtbl->release(components[i]), 0u);
        EXPECT_EQ(controllers[i]->lpVtbl->release(controllers[i]), 0u);
    }
}

}  // namespace
