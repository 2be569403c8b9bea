#pragma once
// The analytics service: a named event with its parameters in the order they were added, each a
// string, an integer or a boolean, handed to every sink that is installed. Sinks are called on the
// main thread and must return at once: one that delivers elsewhere queues and works on its own thread.
// With no sink installed an event goes nowhere.
//
// A sink that sends events off this device gets them only while sharing is allowed (the player's choice;
// off in a fresh run). Turning sharing off also tells such sinks to forget what they still hold.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace qm::analytics {

using Value = std::variant<std::string, std::int64_t, bool>;

struct Param {
    std::string key;
    Value value;
};

struct Event {
    std::string name;
    std::vector<Param> params;
    // Wall-clock milliseconds since 1970 (UTC), stamped by Send when left at 0.
    std::int64_t unixMillis = 0;
};

class Sink {
  public:
    virtual ~Sink() = default;
    virtual void Record(const Event& event) = 0;
    // True for a sink whose events leave this device.
    virtual bool LeavesDevice() const { return false; }
    // Sharing was turned off: drop every event not yet sent.
    virtual void SharingStopped() {}
};

// Sinks receive events in the order they were added. The service shares ownership; a fresh run has none.
void AddSink(std::shared_ptr<Sink> sink);
void RemoveSink(const Sink* sink);
void ClearSinks();
bool HasSinks();

// Whether events may leave this device (off until the player allows it).
void SetSharingAllowed(bool allowed);
bool SharingAllowed();

// Stamps the time and hands the event to every sink (those that leave the device only while sharing is
// allowed).
void Send(Event event);

// The value as the log writes it: text as is, integers in decimal, booleans as true/false.
std::string ValueText(const Value& v);

// Keeps every event it receives, for tests and for tools that want to look at what was sent.
class CapturingSink : public Sink {
  public:
    void Record(const Event& event) override { events_.push_back(event); }
    const std::vector<Event>& Events() const { return events_; }
    void Clear() { events_.clear(); }
    // The last event of that name, or null.
    const Event* Last(const std::string& name) const;

  private:
    std::vector<Event> events_;
};

// The parameter of that key, or null.
const Value* Find(const Event& event, const std::string& key);

} // namespace qm::analytics
