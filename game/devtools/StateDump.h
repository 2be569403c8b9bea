#pragma once
// The state dump written by --dump-state: the scene, the clock, the wizard,
// the coins and every value of the store, as one JSON object. Tools read it,
// so members are only ever added, never renamed.
#include <string>

namespace qm {
class World;
}

std::string DumpState(qm::World& world, int64_t frame);
bool WriteStateDump(qm::World& world, int64_t frame, const std::string& path, std::string* error);
