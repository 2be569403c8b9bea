/*
 * Keeps the builders in one map from name to function, which Register fills and Find, valid and
 * Names read.
 */
#include "engine/core/Prefab.h"

#include <map>

namespace qm {
namespace {
// Built on first use, so Register also works from another file's static initialisers.
std::map<std::string, PrefabBuilder>& Registry() {
    static std::map<std::string, PrefabBuilder> r;
    return r;
}
} // namespace

bool Prefab::valid() const {
    return Find(name_) != nullptr;
}

// A name registered twice keeps the later builder.
void Prefab::Register(const std::string& name, PrefabBuilder build) {
    Registry()[name] = std::move(build);
}

const PrefabBuilder* Prefab::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

std::vector<std::string> Prefab::Names() {
    std::vector<std::string> out;
    for (auto& [name, b] : Registry())
        out.push_back(name);
    return out;
}

} // namespace qm
