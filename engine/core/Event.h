#pragma once
// Argument-less multicast event. Listeners run in the order they were added;
// a listener whose owner has been destroyed is skipped and forgotten, so a
// static event can never call into a dead object.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace qm {

class Event {
  public:
    using Id = uint64_t;

    // A listener that lives until removed.
    Id Add(std::function<void()> fn);
    // A listener tied to an object: never called after that object is destroyed.
    Id Add(const Object* owner, std::function<void()> fn);
    void Remove(Id id);
    void Clear();
    void Invoke();
    // Live listeners (owners still alive).
    size_t ListenerCount() const;

  private:
    struct Listener {
        Id id;
        bool owned;
        std::weak_ptr<const Object> owner;
        const Object* raw;
        std::function<void()> fn;
        bool removed = false;
        bool Dead() const;
    };
    std::vector<std::shared_ptr<Listener>> listeners_;
    Id next_ = 1;
};

} // namespace qm
