#pragma once
// Templates: named C++ builders that make an object with its behaviours and
// default values. A Prefab names one, optionally with field overrides, and is
// what behaviours hold to make copies at a position (shots, coins, effects).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Properties.h"

namespace qm {

class GameObject;

using PrefabBuilder = std::function<void(GameObject&)>;

class Prefab {
  public:
    Prefab() = default;
    explicit Prefab(std::string name, std::vector<Property> overrides = {})
        : name_(std::move(name)), overrides_(std::move(overrides)) {}

    const std::string& name() const { return name_; }
    const std::vector<Property>& overrides() const { return overrides_; }
    std::vector<Property>& overrides() { return overrides_; }
    bool empty() const { return name_.empty(); }
    // A builder is registered under the name.
    bool valid() const;
    bool operator==(const Prefab&) const = default;

    // The registry of builders.
    static void Register(const std::string& name, PrefabBuilder build);
    static const PrefabBuilder* Find(const std::string& name);
    static std::vector<std::string> Names();

  private:
    std::string name_;
    std::vector<Property> overrides_;
};

} // namespace qm
