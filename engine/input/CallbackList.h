#pragma once
// A list of callbacks that is safe to change while it is being called: callbacks may add or remove
// callbacks (themselves included), and may even destroy the list's owner, from inside a call.
//
// - Add() returns an id; Remove(id) detaches it. AddScoped() returns a Subscription that detaches on
//   destruction, and is harmless if the list died first.
// - Callbacks run in the order they were added. One added during a Fire() is first called by the next
//   Fire(); one removed during a Fire() is not called again, not even later in that same Fire().
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qm {

using SubscriptionId = std::uint64_t;

namespace detail {
struct CallbackListCoreBase {
    virtual ~CallbackListCoreBase() = default;
    virtual bool Remove(SubscriptionId id) = 0;
};
} // namespace detail

// Detaches its callback when destroyed or reset. Move-only.
class Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::CallbackListCoreBase> core, SubscriptionId id)
        : core_(std::move(core)), id_(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : core_(std::move(other.core_)), id_(other.id_) {
        other.id_ = 0;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            core_ = std::move(other.core_);
            id_ = other.id_;
            other.id_ = 0;
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (id_ != 0) {
            if (auto core = core_.lock()) core->Remove(id_);
        }
        core_.reset();
        id_ = 0;
    }
    SubscriptionId Id() const { return id_; }
    bool Active() const { return id_ != 0 && !core_.expired(); }

  private:
    std::weak_ptr<detail::CallbackListCoreBase> core_;
    SubscriptionId id_ = 0;
};

template <class... Args> class CallbackList {
  public:
    using Callback = std::function<void(Args...)>;

    CallbackList() : core_(std::make_shared<Core>()) {}
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;
    ~CallbackList() {
        // A Fire() in progress holds its own reference to the core and stops at the next callback.
        core_->destroyed = true;
        core_->MarkAllDead();
    }

    SubscriptionId Add(Callback callback) {
        if (!callback) return 0;
        SubscriptionId id = ++core_->lastId;
        core_->entries.push_back({id, std::make_shared<const Callback>(std::move(callback)), true});
        return id;
    }
    [[nodiscard]] Subscription AddScoped(Callback callback) {
        SubscriptionId id = Add(std::move(callback));
        return Subscription(core_, id);
    }
    // True when the id was attached.
    bool Remove(SubscriptionId id) { return core_->Remove(id); }
    void Clear() { core_->MarkAllDead(); }

    std::size_t Size() const {
        std::size_t n = 0;
        for (const auto& e : core_->entries)
            n += e.live ? 1 : 0;
        return n;
    }
    bool Empty() const { return Size() == 0; }

    void Fire(Args... args) {
        std::shared_ptr<Core> core = core_; // survives the owner's destruction during a callback
        FireGuard guard(*core);
        const std::size_t count = core->entries.size();
        for (std::size_t i = 0; i < count && !core->destroyed; ++i) {
            if (!core->entries[i].live) continue;
            std::shared_ptr<const Callback> fn = core->entries[i].fn;
            (*fn)(args...);
        }
    }

  private:
    struct Entry {
        SubscriptionId id;
        std::shared_ptr<const Callback> fn;
        bool live;
    };
    struct Core : detail::CallbackListCoreBase {
        std::vector<Entry> entries;
        SubscriptionId lastId = 0;
        int firing = 0;
        bool destroyed = false;
        bool dirty = false;

        bool Remove(SubscriptionId id) override {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].id != id || !entries[i].live) continue;
                if (firing > 0) {
                    entries[i].live = false;
                    dirty = true;
                } else {
                    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return true;
            }
            return false;
        }
        void MarkAllDead() {
            if (firing > 0) {
                for (auto& e : entries)
                    e.live = false;
                dirty = true;
            } else {
                entries.clear();
            }
        }
        void Compact() {
            std::erase_if(entries, [](const Entry& e) { return !e.live; });
            dirty = false;
        }
    };
    struct FireGuard {
        explicit FireGuard(Core& c) : core(c) { ++core.firing; }
        ~FireGuard() {
            if (--core.firing == 0 && core.dirty) core.Compact();
        }
        FireGuard(const FireGuard&) = delete;
        FireGuard& operator=(const FireGuard&) = delete;
        Core& core;
    };

    std::shared_ptr<Core> core_;
};

} // namespace qm
