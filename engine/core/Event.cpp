/*
 * Keeps listeners behind shared pointers so that a call in progress can outlast changes to the
 * list. Removal flags a listener as well as erasing it: a running Invoke works through its own
 * copy, and the flag is how it learns that an entry has gone. Ids count up from 1 and are not
 * reused.
 */
#include "engine/core/Event.h"

#include <algorithm>

namespace qm {

bool Event::Listener::Dead() const {
    if (removed) return true;
    if (!owned) return false;
    // The weak pointer is tested first, so raw is followed only while the owner's memory still
    // exists.
    return owner.expired() || raw->IsDestroyed();
}

Event::Id Event::Add(std::function<void()> fn) {
    auto l = std::make_shared<Listener>(Listener{next_, false, {}, nullptr, std::move(fn)});
    listeners_.push_back(std::move(l));
    return next_++;
}

Event::Id Event::Add(const Object* owner, std::function<void()> fn) {
    if (!owner) return Add(std::move(fn));
    auto l = std::make_shared<Listener>(Listener{next_, true, owner->weak_from_this(), owner, std::move(fn)});
    listeners_.push_back(std::move(l));
    return next_++;
}

void Event::Remove(Id id) {
    for (auto& l : listeners_)
        if (l->id == id) l->removed = true;
    std::erase_if(listeners_, [](const auto& l) { return l->removed; });
}

void Event::Clear() {
    for (auto& l : listeners_)
        l->removed = true;
    listeners_.clear();
}

void Event::Invoke() {
    // A snapshot, so listeners may add or remove listeners while we run.
    std::vector<std::shared_ptr<Listener>> snapshot = listeners_;
    for (auto& l : snapshot) {
        if (l->Dead()) continue;
        l->fn();
    }
    std::erase_if(listeners_, [](const auto& l) { return l->Dead(); });
}

size_t Event::ListenerCount() const {
    return static_cast<size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l->Dead(); }));
}

} // namespace qm
