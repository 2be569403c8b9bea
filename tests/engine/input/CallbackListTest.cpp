/*
 * Checks how a callback list behaves when its subscriptions change, above all while it is firing.
 * Callbacks record their calls in a local vector or counter, and each test compares that record
 * after one or more fires. Plain subscriptions are detached by id, scoped ones by the lifetime of
 * a Subscription object.
 */
#include "engine/input/CallbackList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

TEST(CallbackList, CallsInOrderAndRemoveDetachesById) {
    CallbackList<int> list;
    std::vector<std::string> calls;
    SubscriptionId a = list.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    list.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    list.Fire(1);
    EXPECT_TRUE(list.Remove(a));
    // An id is good for one removal; the second try reports false and leaves "b" attached.
    EXPECT_FALSE(list.Remove(a));
    list.Fire(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(list.Size(), 1u);
}

TEST(CallbackList, ChangesDuringFireTakeEffectSafely) {
    CallbackList<> list;
    std::vector<std::string> calls;
    // Both ids are declared ahead of the lambdas, which capture them by reference: second gets its
    // value only after the first callback has been added.
    SubscriptionId second = 0;
    SubscriptionId first = 0;
    first = list.Add([&] {
        calls.push_back("first");
        list.Remove(first);  // itself
        list.Remove(second); // one later in this same fire
        // Not run by the fire that adds it; the next fire reaches it, after "third".
        list.Add([&] { calls.push_back("added"); });
    });
    second = list.Add([&] { calls.push_back("second"); });
    list.Add([&] { calls.push_back("third"); });
    list.Fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    list.Fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "added"}));
}

TEST(CallbackList, OwnerDestroyedInsideACallbackStopsTheFire) {
    auto list = std::make_unique<CallbackList<>>();
    int later = 0;
    Subscription kept;
    // Destroys the list while its own Fire is still running, so Fire must not touch the list or
    // later callbacks afterwards.
    list->Add([&] { list.reset(); });
    list->Add([&] { ++later; });
    kept = list->AddScoped([&] { ++later; });
    list->Fire();
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(kept.Active());
    kept.Reset(); // the list is gone: nothing to detach from, and no crash
}

TEST(CallbackList, ScopedSubscriptionDetachesWhenItsOwnerGoes) {
    CallbackList<int> list;
    int sum = 0;
    {
        Subscription s = list.AddScoped([&](int v) { sum += v; });
        EXPECT_TRUE(s.Active());
        list.Fire(2);
        Subscription moved = std::move(s);
        // The move hands the attachment over, so the callback stays attached once and Fire(3) adds
        // 3 once.
        EXPECT_FALSE(s.Active());
        list.Fire(3);
    }
    list.Fire(100);
    // 2 + 3; the 100 comes after the inner scope has ended and detached the callback.
    EXPECT_EQ(sum, 5);
    EXPECT_TRUE(list.Empty());
}

} // namespace
} // namespace qm
