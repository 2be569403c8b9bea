/*
 * Keeps one process-wide list of sinks and one sharing flag, and fans each event out to the list
 * in order. Send fills in a missing time, then passes over the sinks that leave the device while
 * the flag is off. Nothing here locks, so the calls that touch the list or the flag have to come
 * from one thread.
 */
#include "engine/analytics/Analytics.h"

#include <algorithm>
#include <chrono>

#include "engine/core/RunState.h"

namespace qm::analytics {
namespace {
std::vector<std::shared_ptr<Sink>>& Sinks() {
    static std::vector<std::shared_ptr<Sink>> s;
    return s;
}
bool& Sharing() {
    static bool on = false;
    return on;
}
// Runs during static initialisation; the lambda reaches its state through the two accessors, which
// build it on first use.
[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the analytics sinks", [] {
    Sinks().clear();
    Sharing() = false;
});
} // namespace

void AddSink(std::shared_ptr<Sink> sink) {
    if (sink) Sinks().push_back(std::move(sink));
}

void RemoveSink(const Sink* sink) {
    auto& s = Sinks();
    s.erase(
        std::remove_if(s.begin(), s.end(), [&](const std::shared_ptr<Sink>& p) { return p.get() == sink; }),
        s.end());
}

void ClearSinks() {
    Sinks().clear();
}

bool HasSinks() {
    return !Sinks().empty();
}

void SetSharingAllowed(bool allowed) {
    const bool was = Sharing();
    Sharing() = allowed;
    // Only a change from on to off is passed on, so setting false twice tells the sinks once.
    if (was && !allowed)
        for (const std::shared_ptr<Sink>& s : Sinks())
            if (s->LeavesDevice()) s->SharingStopped();
}

bool SharingAllowed() {
    return Sharing();
}

void Send(Event event) {
    if (event.unixMillis == 0)
        event.unixMillis = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    const bool sharing = Sharing();
    // Record must not add or remove sinks: that would invalidate this loop's iterators.
    for (const std::shared_ptr<Sink>& s : Sinks())
        if (sharing || !s->LeavesDevice()) s->Record(event);
}

std::string ValueText(const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    return std::get<bool>(v) ? "true" : "false";
}

// Points into events_, so a later Record or Clear can invalidate the result.
const Event* CapturingSink::Last(const std::string& name) const {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

const Value* Find(const Event& event, const std::string& key) {
    for (const Param& p : event.params)
        if (p.key == key) return &p.value;
    return nullptr;
}

} // namespace qm::analytics
