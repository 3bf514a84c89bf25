/*
 * Starts and stops JUCE for a console program, pumps its messages on request and collects its
 * failed assertions. The log is a static object that outlives Runtime, so failures can still be
 * taken after shutdown.
 */
#include "tests/juce_host/juce_runtime.h"

#include <iostream>
#include <mutex>
#include <utility>

#include <juce_events/juce_events.h>

namespace juce {
// juce_events' own message pump (juce_linux_Messaging.cpp); JUCE declares it
// only inside its sources.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}  // namespace juce

namespace hosted {
namespace {

// With JUCE_LOG_ASSERTIONS, every jassert that fails comes through here.
class AssertionLog : public juce::Logger {
public:
    void logMessage(const juce::String& message) override
    {
        if (message.startsWith("JUCE Assertion failure")) {
            // An assertion can fail on an audio thread while another thread takes the list.
            std::lock_guard<std::mutex> lock(mutex_);
            // Keeps what follows " in ": "JUCE Assertion failure in a.cpp:12" is stored as
            // "a.cpp:12".
            failures_.push_back(message.fromFirstOccurrenceOf(" in ", false, false).toStdString());
        }
        std::cerr << message << '\n';
    }

    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(failures_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::string> failures_;
};

AssertionLog& assertionLog()
{
    static AssertionLog log;
    return log;
}

}  // namespace

struct Runtime::Parts {
    juce::ScopedJuceInitialiser_GUI juce;
};

Runtime::Runtime()
{
    // Set before JUCE starts and cleared after it stops, so assertions from both are recorded.
    juce::Logger::setCurrentLogger(&assertionLog());
    parts_ = std::make_unique<Parts>();
}

Runtime::~Runtime()
{
    parts_.reset();
    juce::Logger::setCurrentLogger(nullptr);
}

std::vector<std::string> takeAssertions()
{
    return assertionLog().take();
}

void dispatchPendingMessages()
{
    // The bound ends the loop even if handling a message keeps posting another.
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue(true); ++i) { }
}

}  // namespace hosted
