// The worst host's calling order: any sequence of the host calls on one
// processor and one controller, with fuzzed arguments, whether or not the
// VST 3 rules allow that call at that point (process before initialize,
// setActive after terminate, initialize twice, ...). References taken through
// queryInterface and addRef are given back, so the counts stay balanced.
//
// Input, front to back: operation bytes, each followed by its arguments.
//
// Beyond surviving, a model of both objects follows the calls, and each
// answer must match it: the result code each call is documented to give, the
// reference count that addRef and release return and the face that
// queryInterface hands out, silence until both buses were active at the
// last setActive(true) and filtered output after, finite for every bounded
// block whatever came before, saved states and controller values exactly as
// loaded or changed and inside their ranges, the component handler held once
// at most and given back by the controller's last release, the host context
// never called, and both objects freed by their last release.
#include "fuzz/call_order_session.h"

namespace fuzz {

void Session::step(Input& in)
{
    switch (in.byte() % 20) {
    case 0:
        initialize(in);
        break;
    case 1:
        FUZZ_REQUIRE(component()->lpVtbl->terminate(component()) == kResultOk, "terminate");
        proc_.initialized = false;
        break;
    case 2:
        activateBus(in);
        break;
    case 3:
        setBusArrangements(in);
        break;
    case 4:
        setupProcessing(in);
        break;
    case 5:
        setActive(in);
        break;
    case 6:
    case 7:
        process(in);
        break;
    case 8:
        setState(in);
        break;
    case 9:
        getState();
        break;
    case 10:
        query(proc_, true, in);
        break;
    case 11:
        addRef(in.flag() ? proc_ : static_cast<ObjectModel&>(ctrl_), in);
        break;
    case 12:
        release(in.flag() ? proc_ : static_cast<ObjectModel&>(ctrl_), in);
        break;
    case 13:
        processorQueries(in);
        break;
    case 14:
        controllerInitialize(in);
        break;
    case 15:
        setComponentState(in);
        break;
    case 16:
        setParamNormalized(in);
        break;
    case 17:
        setComponentHandler(in);
        break;
    case 18:
        query(ctrl_, false, in);
        break;
    default:
        controllerQueries(in);
        break;
    }
    checkController();
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    fuzz::Session session;
    for (int op = 0; op < 64 && !in.empty(); ++op)
        session.step(in);
    return 0;
}
