// The controller's calls: lifecycle, the processor's state, parameter values,
// the component handler and the constant queries, each held to the model.
#include <cmath>
#include <cstring>
#include <string>

#include "core/state_format.h"
#include "fuzz/call_order_session.h"
#include "fuzz/hostile_stream.h"
#include "fuzz/parameter_model.h"
#include "fuzz/plugin_pair.h"

namespace fuzz {

// An odd first byte terminates, an even one initializes. Terminate has to succeed in any state,
// even before the first initialize, and it leaves the model's values alone, so checkController
// still expects the old ones afterwards.
void Session::controllerInitialize(Input& in)
{
    IEditController* e = controller();
    if (in.byte() & 1) {
        FUZZ_REQUIRE(e->lpVtbl->terminate(e) == kResultOk, "controller terminate");
        ctrl_.initialized = false;
        return;
    }
    // Bytes from 0xE0 up, 32 of the 256, pass no context at all.
    FUnknown* context = in.byte() < 0xE0 ? silentContext() : nullptr;
    const tresult result = e->lpVtbl->initialize(e, context);
    // A repeated initialize must answer kResultFalse. The early return below then keeps the
    // model's values, so a controller that reset itself on the refused call would fail
    // checkController.
    FUZZ_REQUIRE(result == (ctrl_.initialized ? kResultFalse : kResultOk), "controller initialize answered %d", result);
    if (result != kResultOk)
        return;
    // Without a context the call still succeeds and resets the values, but the model does not
    // count the object as initialized: the next initialize is expected to answer kResultOk again.
    ctrl_.initialized = context != nullptr;
    setDefaults(ctrl_.values);
}

// Loads a processor state into the controller. The model predicts the answer by parsing the same
// bytes with stateValues, and a refused state must leave every controller value as it was, which
// checkController confirms after the step.
void Session::setComponentState(Input& in)
{
    std::vector<uint8_t> bytes;
    // Half of the byte values give a state built from the processor model's current values, the
    // normal host sequence; the others give raw input of fewer than stateSizeMax + 8 bytes.
    if (in.byte() < 0x80) {
        bytes = stateBytes(proc_.values);
    } else {
        bytes.resize(in.byte() % (stateSizeMax + 8));
        // Cut to what the input really held, so that a short input makes a truncated state and not
        // one padded with zeros.
        bytes.resize(in.take(bytes.data(), bytes.size()));
    }
    HostileStream stream(StreamScript{}, bytes);
    IEditController* e = controller();
    const tresult result = e->lpVtbl->setComponentState(e, &stream);
    float loaded[parameterCount];
    const bool accept = stateValues(bytes, loaded);  // the processor's rule
    FUZZ_REQUIRE(result == (accept ? kResultOk : kResultFalse), "setComponentState of %zu bytes answered %d",
                 bytes.size(), result);
    // The accept test sits in the loop condition because loaded is only meaningful after
    // stateValues has accepted the bytes.
    for (uint64_t k = 0; accept && k < parameterCount; ++k)
        ctrl_.values[k] = adjustedPlain(static_cast<int>(k), loaded[k]);
}

void Session::setParamNormalized(Input& in)
{
    IEditController* e = controller();
    const ParamID id = parameterIdFrom(in);
    const double value = normalizedValueFrom(in);
    const int slot = parameterSlot(id);
    const tresult result = e->lpVtbl->setParamNormalized(e, id, value);
    // The self-comparison is false only for NaN. Infinities and values outside 0..1 are therefore
    // expected to be accepted for a known ID, and the model brings them through toPlain and
    // adjustedPlain.
    const bool accept = slot >= 0 && value == value;
    FUZZ_REQUIRE(result == (accept ? kResultOk : kResultFalse), "setParamNormalized(%u, %.17g) answered %d", id, value,
                 result);
    if (accept)
        ctrl_.values[slot] = adjustedPlain(slot, toPlain(slot, value));
    // Asked for foreign IDs too, where any finite answer will do. The exact value of a known
    // parameter is compared in checkController.
    const double normalized = e->lpVtbl->getParamNormalized(e, id);
    FUZZ_REQUIRE(std::isfinite(normalized), "getParamNormalized(%u) gave %g", id, normalized);
}

void Session::setComponentHandler(Input& in)
{
    // 0 and 1 choose one of the session's two handlers, 2 clears the handler.
    const uint8_t b = in.byte() % 3;
    IComponentHandler* handler = b == 2 ? nullptr : &handlers_[b];
    IEditController* e = controller();
    FUZZ_REQUIRE(e->lpVtbl->setComponentHandler(e, handler) == kResultOk, "setComponentHandler");
    ctrl_.handler = handler;
    // Checked after every change: the current handler holds exactly one reference and the other
    // none. Setting the same handler twice must not leave two, and switching from one to the other
    // must release the first.
    for (const host::CountingHandler& h : handlers_)
        FUZZ_REQUIRE(h.addRefs - h.releases == (&h == handler ? 1 : 0), "a handler holds %d references",
                     h.addRefs - h.releases);
}

// Calls that must not change the controller. Index and ID are read before the switch, so each case
// finds its own arguments at the same place in the input.
void Session::controllerQueries(Input& in)
{
    IEditController* e = controller();
    auto* m = static_cast<IMidiMapping*>(ctrl_.faces[1]);
    const int32_t index = smallFrom(in);
    const ParamID id = parameterIdFrom(in);
    switch (in.byte() % 6) {
    case 0: {
        ParameterInfo info;
        // The fill pattern shows whether a refused call wrote to the record: its id must still
        // read 0x5C5C5C5C.
        std::memset(&info, 0x5C, sizeof info);
        const tresult result = e->lpVtbl->getParameterInfo(e, index, &info);
        FUZZ_REQUIRE(e->lpVtbl->getParameterCount(e) == static_cast<int32_t>(parameterCount), "getParameterCount");
        if (index >= 0 && index < static_cast<int32_t>(parameterCount))
            FUZZ_REQUIRE(result == kResultOk && info.id == parameterId(index) && info.stepCount == 0 &&
                             info.flags == kCanAutomate,
                         "getParameterInfo(%d) answered %d", index, result);
        else
            FUZZ_REQUIRE(result == kResultFalse && info.id == 0x5C5C5C5Cu, "getParameterInfo(%d) answered %d", index,
                         result);
        break;
    }
    case 1: {
        // An arbitrary start value that must survive, since no MIDI controller is ever assigned.
        ParamID assigned = 77;
        FUZZ_REQUIRE(m->lpVtbl->getMidiControllerAssignment(m, index, static_cast<int16_t>(in.u16()),
                                                            static_cast<int16_t>(in.u16()),
                                                            &assigned) == kInvalidArgument &&
                         assigned == 77,
                     "getMidiControllerAssignment");
        break;
    }
    case 2:
        FUZZ_REQUIRE(e->lpVtbl->createView(e, "editor") == nullptr && e->lpVtbl->createView(e, nullptr) == nullptr,
                     "createView");
        break;
    case 3: {
        // Both calls must refuse without touching the stream, hence the test that it recorded no
        // calls.
        HostileStream stream(StreamScript{}, {1, 2, 3});
        FUZZ_REQUIRE(e->lpVtbl->setState(e, &stream) == kNotImplemented &&
                         e->lpVtbl->getState(e, &stream) == kNotImplemented && stream.calls.empty(),
                     "the controller's own setState or getState");
        break;
    }
    case 4: {
        const double value = normalizedValueFrom(in);
        const double plain = e->lpVtbl->normalizedParamToPlain(e, id, value);
        const double normalized = e->lpVtbl->plainParamToNormalized(e, id, in.f64());
        // Only a foreign ID's results are held to being finite here; for a known ID this case
        // checks no value.
        if (parameterSlot(id) < 0)
            FUZZ_REQUIRE(std::isfinite(plain) && std::isfinite(normalized), "conversions for a foreign ID");
        break;
    }
    default: {
        TChar text[128];
        // No character is zero beforehand, so a terminator found within the 128 must have been
        // written by the call.
        std::memset(text, 0x5C, sizeof text);
        const tresult result = e->lpVtbl->getParamStringByValue(e, id, normalizedValueFrom(in), text);
        FUZZ_REQUIRE(result == (parameterSlot(id) >= 0 ? kResultOk : kResultFalse), "getParamStringByValue");
        if (result == kResultOk)
            FUZZ_REQUIRE(std::char_traits<char16_t>::find(text, 128, 0), "no terminator in the text");
        break;
    }
    }
}

// Runs at the end of every step, after processor calls as well, so a processor call that disturbed
// the controller would show here. The comparison is exact, without a tolerance: the model must go
// through the same conversions as the controller. A NaN fails the range test.
void Session::checkController()
{
    IEditController* e = controller();
    for (int k = 0; k < static_cast<int>(parameterCount); ++k) {
        const double normalized = e->lpVtbl->getParamNormalized(e, parameterId(k));
        const double expected = toNormalized(k, ctrl_.values[k]);
        FUZZ_REQUIRE(normalized >= 0.0 && normalized <= 1.0 && normalized == expected,
                     "controller shows %.17g for parameter %d, expected %.17g", normalized, k, expected);
    }
}

}  // namespace fuzz
