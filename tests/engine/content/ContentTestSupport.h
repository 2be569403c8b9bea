#pragma once
// Small templates for the loader tests: "Probe" has a field of every kind and records
// what it saw when it woke; "Door" has the enumeration field of a real door.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"

namespace qmtest {

enum class Level { None, W01L01, Town };
inline constexpr std::array<std::string_view, 3> kLevelNames{"None", "W01L01", "Town"};

class Probe : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Probe)
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    std::string sound;
    qm::Color tint{};
    qm::Vec2 size{};
    qm::Vec3 offset{};
    qm::Ref<qm::GameObject> target;
    Level leadsTo = Level::None;
    qm::Prefab shot;

    // What Awake saw: fields and links must be in place before any object wakes.
    bool woke = false;
    qm::GameObject* targetAtAwake = nullptr;
    int countAtAwake = -1;

    void Awake() override {
        woke = true;
        targetAtAwake = target.get();
        countAtAwake = count;
    }
    void VisitFields(qm::FieldVisitor& v) override {
        v.Field("flag", flag);
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("sound", sound);
        v.Field("tint", tint);
        v.Field("size", size);
        v.Field("offset", offset);
        v.Field("target", target);
        v.Field("leadsTo", leadsTo, kLevelNames);
        v.Field("shot", shot);
    }
};

class DoorProbe : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Door)
    Level LeadsTo = Level::None;
    void VisitFields(qm::FieldVisitor& v) override { v.Field("LeadsTo", LeadsTo, kLevelNames); }
};

inline void RegisterTestTemplates() {
    qm::Prefab::Register("Probe", [](qm::GameObject& go) { go.AddComponent<Probe>(); });
    qm::Prefab::Register("Door", [](qm::GameObject& go) { go.AddComponent<DoorProbe>(); });
}

inline std::string MapPath(const std::string& file) {
    return std::string(QM_MAP_FIXTURES) + "/" + file;
}

} // namespace qmtest
