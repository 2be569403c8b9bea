#include "engine/analytics/EventJson.h"

#include <cstdio>
#include <ctime>

namespace qm::analytics {
namespace {

void AppendString(const std::string& s, std::string& out) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

} // namespace

std::string IsoTime(std::int64_t unixMillis) {
    std::time_t secs = static_cast<std::time_t>(unixMillis / 1000);
    int ms = static_cast<int>(unixMillis % 1000);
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
    AppendString(event.name, out);
    out += ",\"params\":{";
    bool first = true;
    for (const Param& p : event.params) {
        if (!first) out += ',';
        first = false;
        AppendString(p.key, out);
        out += ':';
        if (const auto* s = std::get_if<std::string>(&p.value))
            AppendString(*s, out);
        else if (const auto* i = std::get_if<std::int64_t>(&p.value))
            out += std::to_string(*i);
        else
            out += std::get<bool>(p.value) ? "true" : "false";
    }
    out += "},\"time\":";
    AppendString(IsoTime(event.unixMillis), out);
    out += ",\"version\":";
    AppendString(version, out);
    out += '}';
}

} // namespace qm::analytics
