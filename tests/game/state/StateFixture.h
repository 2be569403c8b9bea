#pragma once
// Shared ground for the level and wizard record tests: a fresh in-memory store
// that counts writes per key, a bare world whose scene list holds every level
// (scenes load empty, only their names matter); the run-wide state is fresh for each test
// (see tests/support).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryStore.h"
#include "game/audio/SFXController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/Levels.h"
#include "game/state/SpeedrunManager.h"

// A memory store that counts the writes of each key.
class CountingStore final : public qm::KeyValueStore {
  public:
    bool HasKey(const std::string& key) const override { return inner_.HasKey(key); }
    int GetInt(const std::string& key, int def = 0) const override { return inner_.GetInt(key, def); }
    float GetFloat(const std::string& key, float def = 0.f) const override {
        return inner_.GetFloat(key, def);
    }
    std::string GetString(const std::string& key, const std::string& def = "") const override {
        return inner_.GetString(key, def);
    }
    void SetInt(const std::string& key, int v) override {
        ++writes_[key];
        inner_.SetInt(key, v);
    }
    void SetFloat(const std::string& key, float v) override {
        ++writes_[key];
        inner_.SetFloat(key, v);
    }
    void SetString(const std::string& key, const std::string& v) override {
        ++writes_[key];
        inner_.SetString(key, v);
    }
    void DeleteKey(const std::string& key) override { inner_.DeleteKey(key); }
    void DeleteAll() override { inner_.DeleteAll(); }
    std::vector<std::string> Keys() const override { return inner_.Keys(); }
    bool Persistent() const override { return false; }

    int Writes(const std::string& key) const {
        auto it = writes_.find(key);
        return it == writes_.end() ? 0 : it->second;
    }

  private:
    qm::MemoryStore inner_;
    std::map<std::string, int> writes_;
};

class StateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto store = std::make_unique<CountingStore>();
        store_ = store.get();
        qm::SetStore(std::move(store));
        GameDatamanager::InitGameData();
        std::vector<std::string> scenes(kLevelNames.begin(), kLevelNames.end());
        scenes.push_back("TestingGround");
        world_.SetSceneList(scenes);
        qm::Log::ClearCapture();
    }

    CountingStore& store() { return *store_; }
    qm::World& world() { return world_; }
    // Makes the active scene the one named; the managers' object survives.
    void Enter(const std::string& scene) { ASSERT_TRUE(world_.LoadSceneNow(scene)) << scene; }
    // A managers object as the game makes it, holding one behaviour of type T.
    template <class T> T& MakeManager() {
        qm::GameObject* go = world_.CreateObject("GameManagers");
        return *go->AddComponent<T>();
    }

  private:
    CountingStore* store_ = nullptr;
    qm::World world_;
};
