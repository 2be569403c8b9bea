// Linked into every test binary: each test starts, and ends, with the run-wide state as a fresh
// process has it (every owner's reset, see engine/core/RunState.h), and the log stays off the
// console (its capture keeps the test's lines for the test to read). A test that wants the echo
// turns it on itself.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace {

class FreshRunEachTest : public ::testing::EmptyTestEventListener {
  public:
    // Before the fixture is made and after it is gone.
    void OnTestStart(const ::testing::TestInfo&) override {
        qm::ResetRunState();
        qm::Log::SetEcho(false);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { qm::ResetRunState(); }
};

[[maybe_unused]] const bool kListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRunEachTest);
    return true;
}();

} // namespace
