#pragma once
// Shared pieces of the core tests: a behaviour that writes every hook it meets
// into one log ("Label.Hook"), and a fixture that owns a world and steps it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/HeadlessTest.h"

namespace qm::test {

// One log for every recorder, so the order across objects is visible.
inline std::vector<std::string>& Hooks() {
    static std::vector<std::string> log;
    return log;
}

// Writes "Label.Hook" for each hook. The label is the object's name unless one
// is given. Optional actions run inside a hook after it is written down.
class Recorder : public Behaviour {
  public:
    QM_BEHAVIOUR(Recorder)
    explicit Recorder(std::string label = {}) : label_(std::move(label)) {}

    std::function<void(Recorder&)> onAwake, onStart, onUpdate, onLateUpdate, onDestroy;

    void Awake() override { Hook("Awake", onAwake); }
    void OnEnable() override { Hook("OnEnable"); }
    void Start() override { Hook("Start", onStart); }
    void FixedUpdate() override { Hook("FixedUpdate"); }
    void Update() override { Hook("Update", onUpdate); }
    void LateUpdate() override { Hook("LateUpdate", onLateUpdate); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy", onDestroy); }

    std::string Label() const { return label_.empty() ? gameObject()->name() : label_; }
    void Note(const std::string& what) { Hooks().push_back(Label() + "." + what); }

  private:
    void Hook(const char* hook, const std::function<void(Recorder&)>& action = {}) {
        Note(std::string(hook));
        if (action) action(*this);
    }
    std::string label_;
};

class CoreTest : public qmtest::HeadlessTest {
  protected:
    static constexpr float kDt = qmtest::kFrameTime;

    CoreTest() { Hooks().clear(); }
    ~CoreTest() override { Hooks().clear(); }

    void Frames(int n, float dt = kDt) { qmtest::StepFrames(world, n, dt); }
    // The hooks written since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Hooks());
        return out;
    }
    // A new object with a recorder on it.
    GameObject* Recorded(const std::string& name, Transform* parent = nullptr) {
        GameObject* go = world.CreateObject(name, parent);
        go->AddComponent<Recorder>();
        return go;
    }
    static int ErrorCount() { return Log::Count(LogLevel::Error, ""); }

    World world;
};

using Lines = std::vector<std::string>;

} // namespace qm::test
