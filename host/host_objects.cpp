/*
 * Backs both host objects with static function tables whose functions cast the interface pointer
 * back to the derived struct and tally calls in its public fields. Neither object is freed through
 * its count: the handler only computes a total to return, and the context answers a constant.
 */
#include "host/host_objects.h"

namespace host {
namespace {

CountingHandler* handler(IComponentHandler* self)
{
    return static_cast<CountingHandler*>(self);
}

tresult handlerQuery(IComponentHandler* self, const char* iid, void** obj)
{
    if (tuidEquals(iid, Steinberg_FUnknown_iid) || tuidEquals(iid, Steinberg_Vst_IComponentHandler_iid)) {
        *obj = self;
        // A successful query hands out a reference, so it counts like an addRef and needs its own
        // release.
        ++handler(self)->addRefs;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32_t handlerAddRef(IComponentHandler* self)
{
    // The leading 1 is the owner's reference: the first addRef answers 2, and a matching release
    // brings it back to 1.
    return static_cast<uint32_t>(1 + ++handler(self)->addRefs - handler(self)->releases);
}

uint32_t handlerRelease(IComponentHandler* self)
{
    return static_cast<uint32_t>(1 + handler(self)->addRefs - ++handler(self)->releases);
}

tresult handlerEdit(IComponentHandler* self, ParamID)
{
    ++handler(self)->edits;
    return kResultOk;
}

tresult handlerPerformEdit(IComponentHandler* self, ParamID, ParamValue)
{
    ++handler(self)->edits;
    return kResultOk;
}

tresult handlerRestart(IComponentHandler* self, int32_t)
{
    ++handler(self)->edits;
    return kResultOk;
}

// handlerEdit fills both the beginEdit and the endEdit slot, since their signatures agree.
const IComponentHandlerVtbl handlerVtbl = {handlerQuery,       handlerAddRef, handlerRelease, handlerEdit,
                                           handlerPerformEdit, handlerEdit,   handlerRestart};

tresult contextQuery(FUnknown* self, const char*, void** obj)
{
    ++static_cast<HostContext*>(self)->queries;
    *obj = nullptr;
    return kNoInterface;
}

uint32_t contextCount(FUnknown*)
{
    return 1;
}

const FUnknownVtbl contextVtbl = {contextQuery, contextCount, contextCount};

}  // namespace

CountingHandler::CountingHandler()
    : IComponentHandler{&handlerVtbl}
{
}
HostContext::HostContext()
    : FUnknown{&contextVtbl}
{
}

}  // namespace host
