// Hosts that break the rules: calls in the wrong state or order, null
// pointers, buffers that do not match the ports. Each is refused (or done
// as far as it is harmless) without a crash, and the instance still works.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "clap_host/byte_streams.h"
#include "clap_host/process_block.h"
#include "tests/clap/clap_module.h"
#include "tests/lv2/lv2_module.h"

namespace claptest {
namespace {

enum class State { inactive, active, processing };

// An instance in a given state, with raw access to its tables.
struct Prepared {
    // A Session made without a rate stays inactive, so the constructor climbs from there: active
    // takes the first step only, processing takes both, because start_processing is refused on an
    // inactive plug-in.
    explicit Prepared(State state)
        : s()
        , p(s.instance->plugin)
    {
        if (state != State::inactive) {
            EXPECT_TRUE(s.instance->activate(48000, 1, 512));
        }
        if (state == State::processing) {
            EXPECT_TRUE(s.instance->startProcessing());
        }
    }
    // One block of ones through the instance in whatever state it is left:
    // finite output and CONTINUE once processing.
    bool works()
    {
        // A breach may leave the instance in any state, and a second activate is refused, so it is
        // taken down first and then brought up afresh.
        s.instance->deactivate();
        if (!s.instance->activate(48000, 1, 512) || !s.instance->startProcessing())
            return false;
        std::vector<float> in(64, 1.0f), out(64);
        // Only CONTINUE will do: a refusal or a request to sleep after a block of ones counts as a
        // broken instance.
        if (s.instance->process(in.data(), out.data(), 64) != CLAP_PROCESS_CONTINUE)
            return false;
        for (float x : out)
            if (!std::isfinite(x))
                return false;
        return true;
    }
    // Must stay declared before p: members are initialised in declaration order, and p is read out
    // of s.instance.
    Session s;
    const clap_plugin* p;
    // Their length has to match the 64 frames that processWith announces and the loop in
    // refusedOrSilent walks.
    float in[64] = {}, out[64] = {};
};

// One row of the table below: what labels the failure trace, state is where the fresh instance is
// brought to, and call commits the breach and judges the answer.
struct Breach {
    const char* what;
    State state;
    std::function<bool(Prepared&)> call;  // true when answered as a refusal should be
};

// Builds a sound 64-frame block, lets spoil damage it, and calls the plug-in's own function
// pointer, so the damaged record arrives as it is. An empty spoil leaves the block sound, for rows
// where the state alone is the breach.
clap_process_status processWith(Prepared& x, const std::function<void(claphost::ProcessBlock&)>& spoil)
{
    claphost::ProcessBlock block(x.in, x.out, 64);
    spoil(block);
    return x.p->process(x.p, &block.process);
}

// Refused, or silence written: never samples of a block the plug-in could not read.
bool refusedOrSilent(Prepared& x, clap_process_status status)
{
    // An error status settles it and the output is not looked at; any other status has to come
    // with 64 zero samples.
    if (status == CLAP_PROCESS_ERROR)
        return true;
    // Negative zero equals 0.0f and passes, while a NaN is unequal to everything and fails.
    for (float v : x.out)
        if (v != 0.0f)
            return false;
    return true;
}

// A NaN makes every ordered comparison false, so a check such as rate <= 0 would let it through;
// hence a row apart from zero and negative rates.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Each row runs on an instance of its own, so rows may be added, dropped or reordered freely. Rows
// whose call returns nothing, or where either answer is acceptable, end in true: they check that
// the call comes back and that works() succeeds afterwards.
const Breach breaches[] = {
    {"process while inactive", State::inactive,
     [](Prepared& x) { return processWith(x, [](auto&) {}) == CLAP_PROCESS_ERROR; }},
    {"process while active but not processing", State::active,
     [](Prepared& x) { return processWith(x, [](auto&) {}) == CLAP_PROCESS_ERROR; }},
    {"process with a null record", State::processing,
     [](Prepared& x) { return x.p->process(x.p, nullptr) == CLAP_PROCESS_ERROR; }},
    {"start_processing while inactive", State::inactive, [](Prepared& x) { return !x.p->start_processing(x.p); }},
    {"start_processing twice", State::processing,
     [](Prepared& x) {
         // The answer is ignored, since the plug-in may accept or refuse the repeat as long as it
         // stays usable.
         x.p->start_processing(x.p);
         return true;
     }},
    {"stop_processing while not processing", State::active,
     [](Prepared& x) {
         x.p->stop_processing(x.p);
         return true;
     }},
    {"deactivate while inactive", State::inactive,
     [](Prepared& x) {
         x.p->deactivate(x.p);
         return true;
     }},
    {"reset while inactive", State::inactive,
     [](Prepared& x) {
         x.p->reset(x.p);
         return true;
     }},
    {"activate twice", State::active, [](Prepared& x) { return !x.p->activate(x.p, 48000, 1, 512); }},
    {"activate at rate 0", State::inactive, [](Prepared& x) { return !x.p->activate(x.p, 0, 1, 512); }},
    {"activate at a negative rate", State::inactive, [](Prepared& x) { return !x.p->activate(x.p, -48000, 1, 512); }},
    {"activate at a NaN rate", State::inactive, [](Prepared& x) { return !x.p->activate(x.p, nan, 1, 512); }},
    {"activate at an infinite rate", State::inactive,
     [](Prepared& x) { return !x.p->activate(x.p, std::numeric_limits<double>::infinity(), 1, 512); }},
    {"deactivate while processing", State::processing,
     [](Prepared& x) {
         // Deactivating has to end processing as well, though stop_processing was never called:
         // the sound block that follows must be answered with an error.
         x.p->deactivate(x.p);
         return processWith(x, [](auto&) {}) == CLAP_PROCESS_ERROR;
     }},
    {"no input ports", State::processing,
     [](Prepared& x) { return refusedOrSilent(x, processWith(x, [](auto& b) { b.process.audio_inputs_count = 0; })); }},
    // (Where there is nothing to write to, any answer will do: no crash.)
    {"no output ports", State::processing,
     [](Prepared& x) {
         // Only the count is zeroed and the port pointer stays valid, so the plug-in has to go by
         // the count.
         processWith(x, [](auto& b) { b.process.audio_outputs_count = 0; });
         return true;
     }},
    {"a null input port array", State::processing,
     [](Prepared& x) { return refusedOrSilent(x, processWith(x, [](auto& b) { b.process.audio_inputs = nullptr; })); }},
    {"a null output port array", State::processing,
     [](Prepared& x) {
         processWith(x, [](auto& b) { b.process.audio_outputs = nullptr; });
         return true;
     }},
    {"an input of no channels", State::processing,
     [](Prepared& x) { return refusedOrSilent(x, processWith(x, [](auto& b) { b.inputs[0].channel_count = 0; })); }},
    {"an output of no channels", State::processing,
     [](Prepared& x) {
         // Here the port itself exists but is empty, which a check of the port count alone would
         // not notice.
         processWith(x, [](auto& b) { b.outputs[0].channel_count = 0; });
         return true;
     }},
    {"null 32-bit channels in", State::processing,
     [](Prepared& x) { return refusedOrSilent(x, processWith(x, [](auto& b) { b.inputs[0].data32 = nullptr; })); }},
    {"null 32-bit channels out", State::processing,
     [](Prepared& x) {
         processWith(x, [](auto& b) { b.outputs[0].data32 = nullptr; });
         return true;
     }},
    {"a null channel pointer in", State::processing,
     [](Prepared& x) { return refusedOrSilent(x, processWith(x, [](auto& b) { b.inputPointers[0] = nullptr; })); }},
    {"null event lists", State::processing,
     [](Prepared& x) {
         // Both lists go missing at once, while the audio part of the block stays sound.
         processWith(x, [](auto& b) {
             b.process.in_events = nullptr;
             b.process.out_events = nullptr;
         });
         return true;
     }},
    {"an event list that hands out null", State::processing,
     [](Prepared& x) {
         // The list claims three events and returns null for each. It is static so that the lambda
         // below can name it without a capture.
         static const clap_input_events nulls{
             nullptr, [](const clap_input_events*) { return 3u; },
             [](const clap_input_events*, uint32_t) -> const clap_event_header* { return nullptr; }};
         // Null events are to be skipped, not taken as a reason to refuse the block, so CONTINUE
         // is required.
         return processWith(x, [](auto& b) { b.process.in_events = &nulls; }) == CLAP_PROCESS_CONTINUE;
     }},
    {"a block longer than announced", State::processing,
     [](Prepared& x) {
         // Prepared announced at most 512 frames, so 4096 is eight times the limit. This row needs
         // buffers of its own, as those of Prepared hold 64 samples. Processing is expected here
         // instead of a refusal, up to a finite last sample.
         std::vector<float> in(4096, 0.5f), out(4096);
         const clap_process_status status = x.s.instance->process(in.data(), out.data(), 4096);
         return status == CLAP_PROCESS_CONTINUE && std::isfinite(out[4095]);
     }},
    {"get_extension of null", State::inactive, [](Prepared& x) { return !x.p->get_extension(x.p, nullptr); }},
    {"get_info into null", State::inactive,
     [](Prepared& x) { return !x.s.instance->params->get_info(x.p, 0, nullptr); }},
    {"get_value into null", State::inactive,
     [](Prepared& x) { return !x.s.instance->params->get_value(x.p, gainId, nullptr); }},
    {"value_to_text into null", State::inactive,
     [](Prepared& x) { return !x.s.instance->params->value_to_text(x.p, gainId, 1, nullptr, 64); }},
    {"text_to_value of null", State::inactive,
     [](Prepared& x) {
         // A valid target, so that the null text is the only thing wrong; the next row swaps the
         // two.
         double v = 0;
         return !x.s.instance->params->text_to_value(x.p, gainId, nullptr, &v);
     }},
    {"text_to_value into null", State::inactive,
     [](Prepared& x) { return !x.s.instance->params->text_to_value(x.p, gainId, "5", nullptr); }},
    {"flush with null lists", State::inactive,
     [](Prepared& x) {
         x.s.instance->params->flush(x.p, nullptr, nullptr);
         return true;
     }},
    {"save to null", State::inactive, [](Prepared& x) { return !x.s.instance->state->save(x.p, nullptr); }},
    {"load from null", State::inactive, [](Prepared& x) { return !x.s.instance->state->load(x.p, nullptr); }},
    {"a stream without a read function", State::inactive,
     [](Prepared& x) {
         // The stream record exists but its function pointer is null, so checking the stream
         // pointer alone is not enough.
         const clap_istream broken{nullptr, nullptr};
         return !x.s.instance->state->load(x.p, &broken);
     }},
    {"a stream without a write function", State::inactive,
     [](Prepared& x) {
         const clap_ostream broken{nullptr, nullptr};
         return !x.s.instance->state->save(x.p, &broken);
     }},
    {"a port beyond the count", State::inactive,
     [](Prepared& x) {
         // Index 1 is the first one past the single port. 0xFFFFFFFF would turn into -1 in a
         // signed comparison and pass as below the count.
         clap_audio_port_info info;
         return !x.s.instance->audioPorts->get(x.p, 1, true, &info) &&
                !x.s.instance->audioPorts->get(x.p, 0xFFFFFFFF, false, &info);
     }},
    {"a port into null", State::inactive,
     [](Prepared& x) { return !x.s.instance->audioPorts->get(x.p, 0, true, nullptr); }},
};

TEST(ClapHostileCalls, EachIsRefusedAndTheInstanceStillWorks)
{
    for (const Breach& b : breaches) {
        SCOPED_TRACE(b.what);
        Prepared x(b.state);
        // Fatal, because the calls below go through the instance. The two checks after it are not,
        // so one failing breach does not hide the rows behind it.
        ASSERT_TRUE(x.s.instance);
        EXPECT_TRUE(b.call(x));
        EXPECT_TRUE(x.works());
    }
}

TEST(ClapHostileCalls, DestroyWhileActiveOrProcessingDeactivatesFirst)
{
    for (State state : {State::active, State::processing}) {
        Prepared x(state);
        // The plug-in is destroyed with no stop_processing or deactivate before it. The release
        // called here is that of Instance, reached through the unique_ptr, and it yields the
        // pointer that destroy takes.
        x.p->destroy(x.s.instance->release());  // the sanitizer builds see any leak
    }
}

TEST(ClapHostileCalls, CallsBeforeInitAreRefused)
{
    claphost::HostRecord host;
    const clap_plugin_factory* f = factory();
    // Created straight from the factory, without claphost::Instance, so that the test itself
    // decides when init is called.
    const clap_plugin* p = f->create_plugin(f, host.host(), f->get_plugin_descriptor(f, 0)->id);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->activate(p, 48000, 1, 512));
    EXPECT_FALSE(p->start_processing(p));
    // A block of no frames and no buffers will do, since before init the answer has to be an error
    // whatever the block holds.
    claphost::ProcessBlock block(nullptr, nullptr, 0);
    EXPECT_EQ(p->process(p, &block.process), CLAP_PROCESS_ERROR);
    p->reset(p);
    p->deactivate(p);
    p->stop_processing(p);
    p->on_main_thread(p);
    // Counted before init on purpose, because from init on the plug-in is free to query the host.
    EXPECT_EQ(host.extensionQueries, 0) << "no host calls before init";
    // The early calls must leave no trace: init still succeeds and a normal cycle follows. Nothing
    // owns p here, so the test has to deactivate and destroy it itself, in that order.
    ASSERT_TRUE(p->init(p));
    EXPECT_TRUE(p->activate(p, 48000, 1, 512));
    p->deactivate(p);
    p->destroy(p);
}

TEST(ClapHostileCalls, AFailedCreationAsksNothingOfTheHost)
{
    const clap_plugin_factory* f = factory();
    const char* id = f->get_plugin_descriptor(f, 0)->id;
    claphost::HostRecord host;
    // A copy of a good host record with only the version changed, so nothing else can explain the
    // refusal.
    clap_host old = *host.host();
    old.clap_version = {0, 9, 0};
    // The id less its last character, and further down the id with an x added: a comparison that
    // stops at the end of the shorter string would accept one or the other.
    std::string prefix(id);
    prefix.pop_back();
    EXPECT_EQ(f->create_plugin(f, &old, id), nullptr) << "a host of CLAP 0.x";
    EXPECT_EQ(f->create_plugin(f, nullptr, id), nullptr);
    EXPECT_EQ(f->create_plugin(f, host.host(), nullptr), nullptr);
    EXPECT_EQ(f->create_plugin(f, host.host(), prefix.c_str()), nullptr);
    EXPECT_EQ(f->create_plugin(f, host.host(), (std::string(id) + "x").c_str()), nullptr);
    EXPECT_EQ(f->create_plugin(f, host.host(), ""), nullptr);
    EXPECT_EQ(host.extensionQueries, 0);
}

TEST(ClapHostileCalls, AHostThatOffersNothingStillGetsAWorkingPlugin)
{
    // As Debian's qtractor scanner, of CLAP 1.1.6, with get_extension
    // answering NULL for every id (and a host that has no such function).
    for (bool nullFunction : {false, true}) {
        SCOPED_TRACE(nullFunction ? "no get_extension" : "nothing offered");
        claphost::HostRecord host;
        // The host has to be set up before create, since the plug-in may query it as early as
        // init.
        host.offerExtensions = false;
        host.mutableHost().clap_version = {1, 1, 6};
        if (nullFunction)
            host.mutableHost().get_extension = nullptr;
        std::string error;
        auto instance = claphost::Instance::create(factory(), host, nullptr, &error);
        ASSERT_TRUE(instance) << error;
        const std::vector<float> in = lv2test::noise(1024, 0.5f, 3);
        ASSERT_EQ(instance->render(in, 48000, 256).size(), 1024u);
        EXPECT_TRUE(instance->loadState(*instance->saveState()));
    }
}

}  // namespace
}  // namespace claptest
