#pragma once
// One event as one line of JSON, the form both the file and the HTTP sinks write:
//   {"event":"death","params":{"level":"W02L03"},"time":"2027-01-02T22:30:00.123Z","version":"1.0.0"}
// The parameters keep their order and their types (strings quoted, integers bare, booleans true/false).
#include <string>

#include "engine/analytics/Analytics.h"

namespace qm::analytics {

// Appends the line, without its newline, to `out`.
void AppendJsonLine(const Event& event, const std::string& version, std::string& out);

// UTC, to the millisecond: 2027-01-02T22:30:00.123Z.
std::string IsoTime(std::int64_t unixMillis);

} // namespace qm::analytics
