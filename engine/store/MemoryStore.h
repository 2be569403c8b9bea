#pragma once
// A store that lives and dies with the process: for tests, and for running on when saving is impossible.
#include "engine/store/KeyValueStore.h"

#include <map>
#include <variant>

namespace qm {

class MemoryStore final : public KeyValueStore {
  public:
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int def = 0) const override;
    float GetFloat(const std::string& key, float def = 0.f) const override;
    std::string GetString(const std::string& key, const std::string& def = "") const override;
    void SetInt(const std::string& key, int v) override;
    void SetFloat(const std::string& key, float v) override;
    void SetString(const std::string& key, const std::string& v) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    std::vector<std::string> Keys() const override;
    bool Persistent() const override { return false; }

    // Sets every value of this store in another one.
    void CopyTo(KeyValueStore& into) const;

  private:
    template <class T> T Get(const std::string& key, const T& def) const;
    std::map<std::string, std::variant<int, float, std::string>> values_;
};

} // namespace qm
