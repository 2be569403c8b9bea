#pragma once
// The persistent key-value store that holds all of the player's progress and settings: string keys with an
// integer, float or string value each. A value keeps the type it was set with; reading it as another type
// gives the default.
#include <memory>
#include <string>
#include <vector>

namespace qm {

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    // The default when the key is absent or holds another type.
    virtual int GetInt(const std::string& key, int def = 0) const = 0;
    virtual float GetFloat(const std::string& key, float def = 0.f) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& def = "") const = 0;
    // The value is current at once: a get after a set returns it. A persistent store writes it to disk
    // soon after, off the caller's thread; Flush() waits for that.
    virtual void SetInt(const std::string& key, int v) = 0;
    virtual void SetFloat(const std::string& key, float v) = 0;
    virtual void SetString(const std::string& key, const std::string& v) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Every key, sorted bytewise.
    virtual std::vector<std::string> Keys() const = 0;
    // False for the in-memory store.
    virtual bool Persistent() const = 0;
    // Waits until every change made so far is on disk (or its failure has been logged). Nothing to wait
    // for in memory.
    virtual void Flush() {}
};

// The store the game uses: one per process, set by the app at start (or by a test harness). When none was
// set, the first call creates an in-memory store.
KeyValueStore& Store();
// Replaces the current store (closing the old one). Passing nullptr drops it; the next Store() makes a new
// in-memory one.
void SetStore(std::unique_ptr<KeyValueStore> store);

} // namespace qm
