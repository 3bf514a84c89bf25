// References and faces: creation, queryInterface, addRef, release, and the
// final releases that must free both objects.
#include "fuzz/call_order_session.h"

namespace fuzz {
namespace {

// The order carries meaning: query maps entries 0 and 1 to face 0, entries 2 to 4 to the
// processor's faces, and 5 and 6 to the controller's. Both objects must refuse the last five. The
// literal 12 in iidFrom is the length of this table.
const TUID* const knownIids[] = {&Steinberg_FUnknown_iid,
                                 &Steinberg_IPluginBase_iid,
                                 &Steinberg_Vst_IComponent_iid,
                                 &Steinberg_Vst_IAudioProcessor_iid,
                                 &Steinberg_Vst_IProcessContextRequirements_iid,
                                 &Steinberg_Vst_IEditController_iid,
                                 &Steinberg_Vst_IMidiMapping_iid,
                                 &Steinberg_IPluginFactory_iid,
                                 &Steinberg_IPluginFactory3_iid,
                                 &Steinberg_IBStream_iid,
                                 &Steinberg_Vst_IComponentHandler_iid,
                                 &Steinberg_Vst_IParameterChanges_iid};

// One of the known identifiers, one with a byte changed, or any 16 bytes.
TUID iidFrom(Input& in, int* known)
{
    const uint8_t b = in.byte();
    TUID id = *knownIids[b % 12];
    *known = b % 12;
    if (b >= 0xE0) {
        // The mask is 1 to 255, never 0, so the XOR does change the byte.
        id.bytes[in.byte() % 16] ^= static_cast<char>(1 + in.byte() % 255);
        *known = -1;
    } else if (b >= 0xD0) {
        // With fewer than 16 bytes left, the tail of the table entry stays in place.
        in.take(id.bytes, 16);
        *known = -1;
        // The bytes may still spell a known identifier, as they do when the input has run out and
        // nothing was copied, so the table is searched before the id is treated as unknown.
        for (int k = 0; k < 12; ++k)
            if (tuidEquals(id.bytes, *knownIids[k]))
                *known = k;
    }
    return id;
}

// The lambdas capture nothing and so convert to the plain function pointers of FaceCalls. Each
// void pointer must be the one obtained for Face, because a cast from void* does not adjust
// between interfaces.
template<typename Face> constexpr FaceCalls callsOf()
{
    return {[](void* f, const TUID& iid, void** obj) {
                return static_cast<Face*>(f)->lpVtbl->queryInterface(static_cast<Face*>(f), iid.bytes, obj);
            },
            [](void* f) { return static_cast<Face*>(f)->lpVtbl->addRef(static_cast<Face*>(f)); },
            [](void* f) { return static_cast<Face*>(f)->lpVtbl->release(static_cast<Face*>(f)); }};
}

// Index for index the order in which the Session constructor fills faces; a swap would call one
// interface through another's type.
const FaceCalls processorFaces[] = {callsOf<IComponent>(), callsOf<IAudioProcessor>(),
                                    callsOf<IProcessContextRequirements>()};
const FaceCalls controllerFaces[] = {callsOf<IEditController>(), callsOf<IMidiMapping>()};

}  // namespace

Session::Session()
{
    void* obj;
    // Stored first because component() reads face 0 for the queries below.
    proc_.faces[0] = createProcessor();
    proc_.faceCount = 3;
    proc_.calls = processorFaces;
    FUZZ_REQUIRE(component()->lpVtbl->queryInterface(component(), Steinberg_Vst_IAudioProcessor_iid.bytes, &obj) ==
                     kResultOk,
                 "no IAudioProcessor");
    proc_.faces[1] = obj;
    FUZZ_REQUIRE(component()->lpVtbl->queryInterface(component(), Steinberg_Vst_IProcessContextRequirements_iid.bytes,
                                                     &obj) == kResultOk,
                 "no IProcessContextRequirements");
    proc_.faces[2] = obj;
    // One reference comes from creation and two from the queries. Only the queried ones enter
    // held, so refs stays at held.size() + 1 and release cannot free the object during the
    // session.
    proc_.refs = 3;
    proc_.held = {1, 2};
    ctrl_.faces[0] = createController();
    ctrl_.faceCount = 2;
    ctrl_.calls = controllerFaces;
    FUZZ_REQUIRE(controller()->lpVtbl->queryInterface(controller(), Steinberg_Vst_IMidiMapping_iid.bytes, &obj) ==
                     kResultOk,
                 "no IMidiMapping");
    ctrl_.faces[1] = obj;
    ctrl_.refs = 2;
    ctrl_.held = {1};
}

Session::~Session()
{
    // As a careless host may: released without terminate or setActive(false).
    for (ObjectModel* model : {static_cast<ObjectModel*>(&proc_), static_cast<ObjectModel*>(&ctrl_)}) {
        // This loop brings refs down to 1, the creation reference, which the release through face
        // 0 then takes to 0.
        for (int face : model->held)
            FUZZ_REQUIRE(model->calls[face].release(model->faces[face]) == --model->refs, "release at the end");
        FUZZ_REQUIRE(model->calls[0].release(model->faces[0]) == 0, "the last release answered other than 0");
    }
    // The controller's last release gives back the handler it held.
    for (const host::CountingHandler& h : handlers_) {
        const int held = h.addRefs - h.releases;
        FUZZ_REQUIRE(held == 0, "a handler holds %d references after the last release", held);
        FUZZ_REQUIRE(h.edits == 0, "the controller called its component handler");
    }
}

void Session::query(ObjectModel& model, bool isProcessor, Input& in)
{
    const int face = in.byte() % model.faceCount;
    int known;
    const TUID iid = iidFrom(in, &known);
    // Starts non-null, so a refused query must itself write the null that is checked below.
    void* obj = &obj;
    const tresult result = model.calls[face].query(model.faces[face], iid, &obj);
    int expected = -1;  // the face that must come back
    // FUnknown and IPluginBase must come back as face 0 whichever face was asked, so the object
    // keeps one identity. The other entries become faces by an offset: entry 4 on the processor
    // gives face 2, entry 6 on the controller gives face 1.
    if (known == 0 || known == 1)
        expected = 0;
    else if (isProcessor && known >= 2 && known <= 4)
        expected = known - 2;
    else if (!isProcessor && (known == 5 || known == 6))
        expected = known - 5;
    if (expected < 0) {
        FUZZ_REQUIRE(result == kNoInterface && obj == nullptr, "queryInterface of iid %d answered %d", known, result);
        return;
    }
    FUZZ_REQUIRE(result == kResultOk && obj == model.faces[expected], "queryInterface of iid %d answered %d with %p",
                 known, result, obj);
    ++model.refs;
    model.held.push_back(expected);
    // The pair leaves refs unchanged and shows that the returned face shares the object's one
    // count: with refs at 4, addRef must answer 5 and release 4.
    FUZZ_REQUIRE(model.calls[expected].addRef(obj) == model.refs + 1, "addRef after queryInterface");
    FUZZ_REQUIRE(model.calls[expected].release(obj) == model.refs, "release after queryInterface");
}

void Session::addRef(ObjectModel& model, Input& in)
{
    const int face = in.byte() % model.faceCount;
    FUZZ_REQUIRE(model.calls[face].addRef(model.faces[face]) == ++model.refs, "addRef answered another count");
    // Recorded so that release or the destructor gives the reference back through the same face.
    model.held.push_back(face);
}

void Session::release(ObjectModel& model, Input& in)
{
    // Only the creation reference is left, and that one belongs to the destructor.
    if (model.held.empty())
        return;
    const size_t which = in.byte() % model.held.size();
    const int face = model.held[which];
    // Drops a single entry, since the same face may be held several times.
    model.held.erase(model.held.begin() + static_cast<long>(which));
    FUZZ_REQUIRE(model.calls[face].release(model.faces[face]) == --model.refs, "release answered another count");
}

}  // namespace fuzz
