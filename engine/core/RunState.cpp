#include "engine/core/RunState.h"

namespace qm {
namespace {
struct Entry {
    const char* what;
    RunStateReset reset;
};
// Made on first use, so that registrations from other files' static initialisers find it.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
} // namespace

bool RegisterRunStateReset(const char* what, RunStateReset reset) {
    if (reset) Entries().push_back({what ? what : "", reset});
    return true;
}

void ResetRunState() {
    for (const Entry& e : Entries())
        e.reset();
}

std::vector<std::string> RunStateOwners() {
    std::vector<std::string> names;
    for (const Entry& e : Entries())
        names.emplace_back(e.what);
    return names;
}

} // namespace qm
