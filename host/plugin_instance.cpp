/*
 * Drives a processor and its controller through their lifetime by way of the C-style vtables.
 * create acquires the component, its audio interface and the controller in that order, then copies
 * the processor's state to the controller; the destructor undoes this in reverse. activate must
 * succeed before process is called, and process wraps the buffers in a MonoBlock. State travels
 * through a MemoryStream in both directions.
 */
#include "host/plugin_instance.h"

#include "host/memory_stream.h"
#include "host/mono_block.h"

namespace host {

std::unique_ptr<PluginInstance> PluginInstance::create(IPluginFactory3* factory, std::string* error)
{
    // Each pointer is stored in the instance as soon as it is obtained, so any early return
    // releases what was acquired so far through the destructor.
    std::unique_ptr<PluginInstance> instance(new PluginInstance);
    PClassInfo info{};
    if (factory->lpVtbl->countClasses(factory) < 1 || factory->lpVtbl->getClassInfo(factory, 0, &info) != kResultOk) {
        *error = "the factory describes no class";
        return nullptr;
    }
    void* obj = nullptr;
    if (factory->lpVtbl->createInstance(factory, info.cid, Steinberg_Vst_IComponent_iid.bytes, &obj) != kResultOk) {
        *error = "the factory cannot create the processor";
        return nullptr;
    }
    instance->component = static_cast<IComponent*>(obj);
    IComponent* c = instance->component;
    if (c->lpVtbl->initialize(c, &instance->context_) != kResultOk) {
        *error = "the processor refuses initialize";
        return nullptr;
    }
    // A successful queryInterface adds a reference of its own, which is why the destructor
    // releases processor separately from component.
    if (c->lpVtbl->queryInterface(c, Steinberg_Vst_IAudioProcessor_iid.bytes, &obj) != kResultOk) {
        *error = "the processor offers no IAudioProcessor";
        return nullptr;
    }
    instance->processor = static_cast<IAudioProcessor*>(obj);
    char controllerCid[16];
    // The processor names its controller class first; only then can the factory be asked for it.
    if (c->lpVtbl->getControllerClassId(c, controllerCid) != kResultOk ||
        factory->lpVtbl->createInstance(factory, controllerCid, Steinberg_Vst_IEditController_iid.bytes, &obj) !=
            kResultOk) {
        *error = "the factory cannot create the controller";
        return nullptr;
    }
    instance->controller = static_cast<IEditController*>(obj);
    IEditController* e = instance->controller;
    if (e->lpVtbl->initialize(e, &instance->context_) != kResultOk) {
        *error = "the controller refuses initialize";
        return nullptr;
    }
    // The controller gets a pointer to a member of this instance, so it is cleared again before
    // the members go away.
    e->lpVtbl->setComponentHandler(e, &instance->handler_);
    // Show the processor's values in the controller, as hosts do after creation.
    instance->loadState(instance->saveState());
    return instance;
}

PluginInstance::~PluginInstance()
{
    // On a half-built instance active_ is still false, so this does not touch a null component.
    deactivate();
    if (controller) {
        // handler_ and context_ are destroyed only after this body ends, so both are still alive
        // during the terminate calls.
        controller->lpVtbl->setComponentHandler(controller, nullptr);
        controller->lpVtbl->terminate(controller);
        controller->lpVtbl->release(controller);
    }
    if (processor)
        processor->lpVtbl->release(processor);
    if (component) {
        component->lpVtbl->terminate(component);
        component->lpVtbl->release(component);
    }
}

bool PluginInstance::activate(double sampleRate, int32_t maxBlock, SpeakerArrangement arrangement)
{
    // Bus arrangements and setup may only change while the component is inactive. A failure
    // further down therefore leaves the plug-in inactive, even if it was running before.
    deactivate();
    // The call takes pointers to non-const arrangements, so each direction gets its own copy.
    SpeakerArrangement in = arrangement, out = arrangement;
    if (processor->lpVtbl->setBusArrangements(processor, &in, 1, &out, 1) != kResultOk)
        return false;
    component->lpVtbl->activateBus(component, kAudio, kInput, 0, 1);
    component->lpVtbl->activateBus(component, kAudio, kOutput, 0, 1);
    ProcessSetup setup{kRealtime, kSample32, maxBlock, sampleRate};
    if (processor->lpVtbl->setupProcessing(processor, &setup) != kResultOk)
        return false;
    active_ = component->lpVtbl->setActive(component, 1) == kResultOk;
    return active_;
}

void PluginInstance::deactivate()
{
    if (active_)
        component->lpVtbl->setActive(component, 0);
    active_ = false;
}

tresult PluginInstance::process(const float* in, float* out, int32_t numSamples, IParameterChanges* changes)
{
    MonoBlock block(in, out, numSamples, changes);
    return processor->lpVtbl->process(processor, &block.data);
}

std::vector<uint8_t> PluginInstance::saveState()
{
    MemoryStream stream;
    // A refused getState yields an empty vector, the same as a state of no bytes.
    if (component->lpVtbl->getState(component, &stream) != kResultOk)
        return {};
    return stream.bytes;
}

bool PluginInstance::loadState(const std::vector<uint8_t>& bytes)
{
    MemoryStream stream(bytes);
    if (component->lpVtbl->setState(component, &stream) != kResultOk)
        return false;
    // setState has moved the read position, and the controller must read the same bytes from the
    // start. If the processor refuses the state, the controller is never given it.
    stream.rewind();
    return controller->lpVtbl->setComponentState(controller, &stream) == kResultOk;
}

ParamValue PluginInstance::plainToNormalized(ParamID id, double plain)
{
    return controller->lpVtbl->plainParamToNormalized(controller, id, plain);
}

}  // namespace host
