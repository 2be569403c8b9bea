#pragma once
// Process-wide state of a run (the random source, the log's capture, physics layers, the pause
// flag, the sounds played so far...) lives with its owner. Each owner registers, next to that
// state, how to put it back as a fresh process has it; ResetRunState() runs every reset, so a new
// session, and every test, starts as a fresh process would. Caches that only save work (sheets,
// clips, fonts) are not run state: they stay.
//
// Register at namespace scope in the .cpp that holds the state:
//     [[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the pause flag", [] { ... });
// A reset is linked in exactly when its state is. Resets run in registration order, which is not
// fixed across files, so each one puts back its own state only.
#include <string>
#include <vector>

namespace qm {

using RunStateReset = void (*)();

// Adds a reset; `what` names the state (for tests and for a reset that logs). Returns true.
bool RegisterRunStateReset(const char* what, RunStateReset reset);

// Puts every registered piece of run state back as a fresh process has it.
void ResetRunState();

// The names of the registered resets, in the order they run.
std::vector<std::string> RunStateOwners();

} // namespace qm
