// The input tests provoke errors on purpose; keep them out of the test output (the capture keeps them).
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {
class QuietLog : public ::testing::Environment {
  public:
    void SetUp() override { qm::Log::SetEcho(false); }
};
[[maybe_unused]] ::testing::Environment* const g_quietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);
} // namespace
