// The call-order fuzzer's session: one processor and one controller made
// through the factory, a model of both that follows every call, and the host
// calls themselves, each checking its answer against the model.
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_plugin.h"
#include "host/host_objects.h"

namespace fuzz {

// The reference operations of a face, called through its own interface type
// (the function sanitizer checks that the slot's type matches).
struct FaceCalls {
    tresult (*query)(void* face, const TUID& iid, void** obj);
    uint32_t (*addRef)(void* face);
    uint32_t (*release)(void* face);
};

// Three faces of the processor, two of the controller, each with its place
// in the record: queryInterface answers with these.
struct ObjectModel {
    void* faces[3] = {};
    const FaceCalls* calls = nullptr;
    int faceCount = 0;
    uint32_t refs = 1;
    std::vector<int> held;  // faces through which the fuzzer took references
    bool initialized = false;
};

struct ProcessorModel : ObjectModel {
    bool inputBus = false, outputBus = false, processing = false;
    float values[parameterCount];  // by row position
    ProcessorModel() { setDefaults(values); }
};

struct ControllerModel : ObjectModel {
    double values[parameterCount];
    ControllerModel() { setDefaults(values); }
    IComponentHandler* handler = nullptr;
};
class Session {
public:
    Session();
    ~Session();
    void step(Input& in);

private:
    IComponent* component() { return static_cast<IComponent*>(proc_.faces[0]); }
    IAudioProcessor* audio() { return static_cast<IAudioProcessor*>(proc_.faces[1]); }
    IEditController* controller() { return static_cast<IEditController*>(ctrl_.faces[0]); }

    void query(ObjectModel& model, bool isProcessor, Input& in);
    void addRef(ObjectModel& model, Input& in);
    void release(ObjectModel& model, Input& in);

    void initialize(Input& in);
    void activateBus(Input& in);
    void setBusArrangements(Input& in);
    void setupProcessing(Input& in);
    void setActive(Input& in);
    void process(Input& in);
    void setState(Input& in);
    void getState();
    void processorQueries(Input& in);

    void controllerInitialize(Input& in);
    void setComponentState(Input& in);
    void setParamNormalized(Input& in);
    void setComponentHandler(Input& in);
    void controllerQueries(Input& in);
    void checkController();

    ProcessorModel proc_;
    ControllerModel ctrl_;
    host::CountingHandler handlers_[2];
};

// Arguments as a hostile host picks them.
int32_t smallFrom(Input& in);  // -1..2 mostly, sometimes anything
ParamID parameterIdFrom(Input& in);

}  // namespace fuzz
