// JUCE's process-wide machinery for a console test program: the message
// manager on the calling thread, and a record of JUCE's own assertions.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hosted {

// Makes the calling thread JUCE's message thread for the object's life, as a
// host's main thread is; JUCE shuts down its singletons when it goes.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// JUCE's assertion failures ("file:line") logged since the last call. JUCE
// asserts where a plug-in answers its hosting code unexpectedly.
std::vector<std::string> takeAssertions();

// Delivers every message that waits on the message thread, as a host's idle
// loop would (JUCE's timers and asynchronous updates), without waiting.
void dispatchPendingMessages();

}  // namespace hosted
