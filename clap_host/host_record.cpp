/*
 * Answers the calls a plug-in makes on its host by recording them, so that they can be inspected
 * afterwards. The constructor stores the record's own address in host_data, and each callback gets
 * back to its record through that pointer. Counters are atomic, while log lines go into a vector
 * under a mutex.
 */
#include "clap_host/host_record.h"

#include <cstring>

#include "clap/abi/latency.h"
#include "clap/abi/params.h"
#include "clap/abi/state.h"
#include "clap/abi/tail.h"

namespace claphost {

// Stays outside any unnamed namespace: the header's friend declaration names claphost::HostCalls,
// and log needs that access to the private lock and lines.
struct HostCalls {
    static HostRecord& of(const clap_host* host) { return *static_cast<HostRecord*>(host->host_data); }

    static void requestRestart(const clap_host* h) { ++of(h).restartRequests; }
    static void requestProcess(const clap_host* h) { ++of(h).processRequests; }
    static void requestCallback(const clap_host* h) { ++of(h).callbackRequests; }

    static void log(const clap_host* h, clap_log_severity severity, const char* message)
    {
        // A null message is stored as "(null)", since appending a null char pointer to a string is
        // undefined; severity 2 with "x" gives "2: x".
        HostRecord& record = of(h);
        std::lock_guard<std::mutex> hold(record.logLock_);
        record.logged_.push_back(std::to_string(severity) + ": " + (message ? message : "(null)"));
    }
    static void latencyChanged(const clap_host* h) { ++of(h).latencyChanges; }
    static void tailChanged(const clap_host* h) { ++of(h).tailChanges; }
    static void paramsRescan(const clap_host* h, uint32_t flags)
    {
        ++of(h).paramRescans;
        // Flags accumulate over calls: 1 and then 4 leaves 5.
        of(h).paramRescanFlags |= flags;
    }
    static void paramsClear(const clap_host* h, clap_id, uint32_t) { ++of(h).paramClears; }
    static void paramsRequestFlush(const clap_host* h) { ++of(h).flushRequests; }
    static void stateMarkDirty(const clap_host* h) { ++of(h).dirtyMarks; }

    // Static storage keeps the pointers from getExtension valid after it returns; all records
    // share these tables.
    static constexpr clap_host_log logExtension{log};
    static constexpr clap_host_latency latencyExtension{latencyChanged};
    static constexpr clap_host_tail tailExtension{tailChanged};
    static constexpr clap_host_params paramsExtension{paramsRescan, paramsClear, paramsRequestFlush};
    static constexpr clap_host_state stateExtension{stateMarkDirty};

    static const void* getExtension(const clap_host* h, const char* id)
    {
        HostRecord& record = of(h);
        // Counted before the checks, so refused and unknown ids count too.
        ++record.extensionQueries;
        if (!record.offerExtensions || !id)
            return nullptr;
        const struct {
            const char* id;
            const void* extension;
        } offered[] = {
            {CLAP_EXT_LOG, &logExtension},       {CLAP_EXT_LATENCY, &latencyExtension}, {CLAP_EXT_TAIL, &tailExtension},
            {CLAP_EXT_PARAMS, &paramsExtension}, {CLAP_EXT_STATE, &stateExtension},
        };
        for (const auto& o : offered)
            if (std::strcmp(id, o.id) == 0)
                return o.extension;
        return nullptr;
    }
};

HostRecord::HostRecord()
    : host_{CLAP_VERSION,
            this,
            "shelvix clap_host",
            "Velkaran",
            "",
            "1",
            HostCalls::getExtension,
            HostCalls::requestRestart,
            HostCalls::requestProcess,
            HostCalls::requestCallback}
{
}

std::vector<std::string> HostRecord::logged() const
{
    // The copy is complete before the lock is released, so a concurrent log call cannot disturb
    // it.
    std::lock_guard<std::mutex> hold(logLock_);
    return logged_;
}

}  // namespace claphost
