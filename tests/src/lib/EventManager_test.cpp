// Event register: order of calls, repeated registrations, ignoring and freed listeners.
#include "src/lib/EventManager.h"

#include <gtest/gtest.h>

using mx::Array;
using mx::Variant;

namespace {

// Writes its calls to one static list shared by all instances, which makes the order between
// different listeners visible. Each test clears the list first, since it outlives the test.
class Listener : public mx::Object {
    MX_CLASS(Listener, mx::Object)
public:
    void heard(const Variant& v) { got.push_back(name + ":" + mx::str(v)); }
    static inline std::vector<mx::String> got;
    mx::String name;
};

}  // namespace

// Binding "heard" under its name lets funcref refer to the method by a string.
MX_REGISTER_CLASS(Listener)
void Listener::_bind(mx::ClassBinder<Listener>& b) { b.method("heard", &Listener::heard); }

namespace {

TEST(EventManager, CallsInRegistrationOrderAndCountsRepeats) {
    Listener::got.clear();
    EventManager em;
    Listener a, b;
    a.name = "a";
    b.name = "b";
    em.listenEvent("turn", EventManager::funcref(&a, "heard"));
    em.listenEvent("turn", EventManager::funcref(&b, "heard"));
    em.listenEvent("turn", EventManager::funcref(&a, "heard"));
    // The array arrives as one argument and is not spread over two.
    em.raiseEvent("turn", Array{1, 2});
    EXPECT_EQ(Listener::got, (std::vector<mx::String>{"a:[1, 2]", "b:[1, 2]", "a:[1, 2]"}));

    // Ignoring removes the first occurrence only; unknown events and callbacks change nothing.
    Listener::got.clear();
    // The list a, b, a becomes b, a, so b is now called first.
    em.ignoreEvent("turn", EventManager::funcref(&a, "heard"));
    em.ignoreEvent("turn", EventManager::funcref(&b, "other"));
    em.ignoreEvent("nobody", EventManager::funcref(&a, "heard"));
    em.raiseEvent("turn", "x");
    EXPECT_EQ(Listener::got, (std::vector<mx::String>{"b:x", "a:x"}));

    Listener::got.clear();
    em.raiseEvent("nobody", "x");
    EXPECT_TRUE(Listener::got.empty());
    // Neither ignoring nor raising an unknown event may leave an entry behind.
    EXPECT_FALSE(em.listeners.has("nobody"));
}

TEST(EventManager, ListenersFreedMeanwhileAreSkipped) {
    Listener::got.clear();
    EventManager em;
    Listener kept;
    kept.name = "kept";
    // Created with new because free() ends its life below. It is registered before kept, so the
    // loop has to go on past the dead entry.
    auto* gone = new Listener();
    gone->name = "gone";
    em.listenEvent("e", EventManager::funcref(gone, "heard"));
    em.listenEvent("e", EventManager::funcref(&kept, "heard"));
    gone->free();
    em.raiseEvent("e", 7);
    EXPECT_EQ(Listener::got, (std::vector<mx::String>{"kept:7"}));
}

}  // namespace
