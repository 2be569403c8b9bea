/*
 * Keeps the process-wide list of layer names and turns a name into its index, the position that
 * layers are ordered by. Set replaces the list and raises the generation, which tells holders of
 * an earlier index to ask IndexOf again.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace qm {
namespace {
struct State {
    std::vector<std::string> names{"Default"};
    std::set<std::string> reported;
    uint64_t generation = 1;
};
State& S() {
    static State s;
    return s;
}
// A new run has the one layer "Default" (a new generation, so sorted lists made before are redone).
[[maybe_unused]] const bool kResetsWithRun =
    RegisterRunStateReset("the sorting layers", [] { SortingLayers::Set({}); });
} // namespace

void SortingLayers::Set(std::vector<std::string> names) {
    State& s = S();
    if (names.empty()) names = {"Default"};
    s.names = std::move(names);
    // Forgotten with the old list, so a name still unknown in the new one is reported again.
    s.reported.clear();
    ++s.generation;
}

const std::vector<std::string>& SortingLayers::names() {
    return S().names;
}

uint64_t SortingLayers::generation() {
    return S().generation;
}

int SortingLayers::IndexOf(const std::string& name) {
    State& s = S();
    const std::string& wanted = name.empty() ? std::string("Default") : name;
    auto find = [&](const std::string& n) {
        auto it = std::find(s.names.begin(), s.names.end(), n);
        return it == s.names.end() ? -1 : static_cast<int>(it - s.names.begin());
    };
    int i = find(wanted);
    if (i >= 0) return i;
    if (!name.empty() && s.reported.insert(name).second)
        Log::Error("Unknown sorting layer \"" + name + "\": drawn on \"Default\"");
    // With no "Default" in the list find gives -1, which max turns into 0, the first layer.
    return std::max(0, find("Default"));
}

} // namespace qm
