#pragma once
// A multicast event that hands its listeners a value (a slider's new value, a toggle's new state, a text
// field's text). Like Event: listeners run in the order they were added, a listener tied to an object is
// skipped and forgotten once that object is destroyed, and listeners may add or remove listeners (or
// destroy the widget) while the event runs.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace qm {

template <class T> class ValueEvent {
  public:
    using Id = uint64_t;

    Id Add(std::function<void(const T&)> fn) { return AddListener(nullptr, std::move(fn)); }
    Id Add(const Object* owner, std::function<void(const T&)> fn) {
        return AddListener(owner, std::move(fn));
    }
    void Remove(Id id) {
        for (auto& l : listeners_)
            if (l->id == id) l->removed = true;
        std::erase_if(listeners_, [](const auto& l) { return l->removed; });
    }
    void Clear() {
        for (auto& l : listeners_)
            l->removed = true;
        listeners_.clear();
    }
    void Invoke(const T& value) {
        // A snapshot (and a copy of the value): listeners may change the list or the widget.
        std::vector<std::shared_ptr<Listener>> snapshot = listeners_;
        T v = value;
        for (auto& l : snapshot)
            if (!l->Dead()) l->fn(v);
        std::erase_if(listeners_, [](const auto& l) { return l->Dead(); });
    }
    size_t ListenerCount() const {
        return static_cast<size_t>(
            std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l->Dead(); }));
    }

  private:
    struct Listener {
        Id id = 0;
        bool owned = false;
        std::weak_ptr<const Object> owner;
        const Object* raw = nullptr;
        std::function<void(const T&)> fn;
        bool removed = false;
        bool Dead() const {
            if (removed) return true;
            if (!owned) return false;
            return owner.expired() || raw->IsDestroyed();
        }
    };
    Id AddListener(const Object* owner, std::function<void(const T&)> fn) {
        auto l = std::make_shared<Listener>();
        l->id = next_;
        l->fn = std::move(fn);
        if (owner) {
            l->owned = true;
            l->owner = owner->weak_from_this();
            l->raw = owner;
        }
        listeners_.push_back(std::move(l));
        return next_++;
    }
    std::vector<std::shared_ptr<Listener>> listeners_;
    Id next_ = 1;
};

} // namespace qm
