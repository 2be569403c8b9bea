/*
 * Holds typed values in a sorted map and answers reads from it without converting between types.
 * The typed getters share the template Get; the setters overwrite whatever was there, type
 * included.
 */
#include "engine/store/MemoryStore.h"

namespace qm {

// T comes from the default's type. get_if gives null when the entry holds another alternative, so
// a key set to the int 3 and read as a float yields the default, not 3.0.
template <class T> T MemoryStore::Get(const std::string& key, const T& def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;
}

bool MemoryStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}
int MemoryStore::GetInt(const std::string& key, int def) const {
    return Get(key, def);
}
float MemoryStore::GetFloat(const std::string& key, float def) const {
    return Get(key, def);
}
std::string MemoryStore::GetString(const std::string& key, const std::string& def) const {
    return Get(key, def);
}
void MemoryStore::SetInt(const std::string& key, int v) {
    values_[key] = v;
}
void MemoryStore::SetFloat(const std::string& key, float v) {
    values_[key] = v;
}
void MemoryStore::SetString(const std::string& key, const std::string& v) {
    values_[key] = v;
}
void MemoryStore::DeleteKey(const std::string& key) {
    values_.erase(key);
}
void MemoryStore::DeleteAll() {
    values_.clear();
}

// Goes through the typed setters so that each value keeps its type; no key is deleted from the
// target first.
void MemoryStore::CopyTo(KeyValueStore& into) const {
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value))
            into.SetInt(key, *i);
        else if (const float* f = std::get_if<float>(&value))
            into.SetFloat(key, *f);
        else
            into.SetString(key, std::get<std::string>(value));
    }
}

std::vector<std::string> MemoryStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_)
        keys.push_back(key);
    return keys;
}

} // namespace qm
