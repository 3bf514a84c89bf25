// The host's side of an instance: the clap_host record a plug-in is created
// with, and the host extensions it offers (log, latency, tail, params,
// state), each counting its calls. A record can offer nothing instead, as
// Debian's qtractor scanner does.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "clap/abi/host_extensions.h"
#include "clap/abi/plugin.h"

namespace claphost {

class HostRecord {
public:
    HostRecord();
    HostRecord(const HostRecord&) = delete;
    HostRecord& operator=(const HostRecord&) = delete;

    const clap_host* host() const { return &host_; }
    clap_host& mutableHost() { return host_; }  // e.g. to claim another version

    bool offerExtensions = true;  // false: get_extension answers NULL for every id

    // Calls the plug-in made, from whatever thread.
    std::atomic<int> restartRequests{0}, processRequests{0}, callbackRequests{0};
    std::atomic<int> latencyChanges{0}, tailChanges{0}, paramRescans{0}, paramClears{0}, flushRequests{0};
    std::atomic<int> dirtyMarks{0};
    std::atomic<uint32_t> paramRescanFlags{0};  // every flag a params rescan has asked for
    std::atomic<int> extensionQueries{0};
    std::vector<std::string> logged() const;

private:
    friend struct HostCalls;
    clap_host host_;
    mutable std::mutex logLock_;
    std::vector<std::string> logged_;
};

}  // namespace claphost
