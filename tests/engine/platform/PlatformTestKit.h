#pragma once
// An environment of the test's own, for the platform's choices of folders.
#include <map>
#include <string>

#include "engine/platform/Folders.h"

namespace qmtest {

class FakeEnvironment {
  public:
    FakeEnvironment& Set(const std::string& name, const std::string& value) {
        vars_[name] = value;
        return *this;
    }
    qm::platform::Environment Lookup() const {
        return [this](const char* name) -> const char* {
            auto it = vars_.find(name);
            return it == vars_.end() ? nullptr : it->second.c_str();
        };
    }

  private:
    std::map<std::string, std::string> vars_;
};

} // namespace qmtest
