/*
 * Builds the line by appending straight to the caller's string, with the name, keys and text going
 * through AppendJsonString and the time through IsoTime. The string is not cleared first, so
 * several events can be gathered in one body.
 */
#include "engine/analytics/EventJson.h"

#include "engine/json/Json.h"

#include <cstdio>
#include <ctime>

namespace qm::analytics {

std::string IsoTime(std::int64_t unixMillis) {
    std::time_t secs = static_cast<std::time_t>(unixMillis / 1000);
    int ms = static_cast<int>(unixMillis % 1000);
    // Division truncates toward zero, so times before 1970 leave a negative remainder: -1 gives
    // secs 0 and ms -1, corrected to -1 and 999, which prints as 23:59:59.999 on 1969-12-31.
    if (ms < 0) {
        ms += 1000;
        --secs;
    }
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

void AppendJsonLine(const Event& event, const std::string& version, std::string& out) {
    out += "{\"event\":";
    AppendJsonString(out, event.name);
    out += ",\"params\":{";
    bool first = true;
    for (const Param& p : event.params) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, p.key);
        out += ':';
        if (const auto* s = std::get_if<std::string>(&p.value))
            AppendJsonString(out, *s);
        else if (const auto* i = std::get_if<std::int64_t>(&p.value))
            out += std::to_string(*i);
        else
            out += std::get<bool>(p.value) ? "true" : "false";
    }
    out += "},\"time\":";
    AppendJsonString(out, IsoTime(event.unixMillis));
    out += ",\"version\":";
    AppendJsonString(out, version);
    out += '}';
}

} // namespace qm::analytics
