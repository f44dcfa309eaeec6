// Signals: handlers by name with binds, C++ handlers, flags, user signals and safe emission.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/scene/SceneTree.h"

using namespace mx;

namespace {

// Connects an Emitter's signals to Listener methods and to C++ lambdas, then checks who ran, in
// which order and with which arguments. Listeners write to a log vector owned by the test, each
// entry led by the listener's tag, so one comparison covers order and arguments together. Two of
// the handlers change the connections or free an object while the emission is still running. The
// deferred test also needs a SceneTree, whose iteration runs the queued calls.
class Emitter : public Object {
    MX_CLASS(Emitter, Object)
};

// Records every call as "name(args)".
class Listener : public Object {
    MX_CLASS(Listener, Object)
public:
    // Without a log the listener records nothing, which suits tests that need only a target or an
    // owner.
    explicit Listener(std::vector<String>* log = nullptr, String tag = "L") : log_(log), tag_(std::move(tag)) {}
    void on_hit(int64_t a) { put("on_hit(" + std::to_string(a) + ")"); }
    void on_pair(int64_t a, const String& b) { put("on_pair(" + std::to_string(a) + "," + b + ")"); }
    void on_none() { put("on_none()"); }
    void on_free_emitter(int64_t) {
        put("on_free_emitter");
        // The victim may be the emitter itself, so the signal's own source can vanish before this
        // handler returns.
        if (victim) victim->free();
    }
    void on_disconnect_other(int64_t) {
        put("on_disconnect_other");
        // This runs in the middle of an emission and removes a handler that has not had its turn
        // yet.
        source->disconnect("hit", other, "on_hit");
    }
    std::vector<String>* log_;
    String tag_;
    Object* victim = nullptr;
    Object* source = nullptr;
    Object* other = nullptr;

private:
    void put(const String& s) {
        if (log_) log_->push_back(tag_ + "." + s);
    }
};

}  // namespace

MX_REGISTER_CLASS(Emitter)
MX_REGISTER_CLASS(Listener)

void Emitter::_bind(ClassBinder<Emitter>& b) {
    b.signal("hit", {"amount"});
    b.signal("pair", {"a", "b"});
    b.signal("bare");
}

void Listener::_bind(ClassBinder<Listener>& b) {
    b.method("on_hit", &Listener::on_hit);
    b.method("on_pair", &Listener::on_pair);
    b.method("on_none", &Listener::on_none);
    b.method("on_free_emitter", &Listener::on_free_emitter);
    b.method("on_disconnect_other", &Listener::on_disconnect_other);
}

TEST(Signals, HandlersRunInConnectionOrderWithBindsAfterArguments) {
    std::vector<String> log;
    Emitter e;
    Listener a(&log, "A"), b(&log, "B");
    ASSERT_EQ(e.connect("hit", &a, "on_hit"), OK);
    ASSERT_EQ(e.connect("bare", &b, "on_pair", Array{5, "x"}), OK);  // binds fill both parameters
    // The emitted 3 comes first and the bound text after it, so the call is on_pair(3, "bound").
    ASSERT_EQ(e.connect("hit", &b, "on_pair", Array{"bound"}), OK);
    e.emit_signal("hit", 3);
    e.emit_signal("bare");
    EXPECT_EQ(log, (std::vector<String>{"A.on_hit(3)", "B.on_pair(3,bound)", "B.on_pair(5,x)"}));

    EXPECT_TRUE(e.is_connected("hit", &a, "on_hit"));
    EXPECT_FALSE(e.is_connected("hit", &a, "on_pair"));
    Array list = e.get_signal_connection_list("hit");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].to_dictionary()["method"].to_string(), "on_pair");
    EXPECT_EQ(list[1].to_dictionary()["binds"].to_array()[0].to_string(), "bound");

    e.disconnect("hit", &a, "on_hit");
    EXPECT_FALSE(e.is_connected("hit", &a, "on_hit"));
    log.clear();
    e.emit_signal("hit", 4);
    EXPECT_EQ(log, (std::vector<String>{"B.on_pair(4,bound)"}));
}

TEST(Signals, BadConnectionsAreRefusedWithALine) {
    Emitter e;
    Listener l;
    struct Case {
        const char* signal;
        const char* method;
        Error err;
        const char* line;
    };
    // This first connection makes the last case below a duplicate.
    ASSERT_EQ(e.connect("hit", &l, "on_hit"), OK);
    const Case cases[] = {
        {"hti", "on_hit", ERR_INVALID_PARAMETER, "Emitter.connect(): unknown signal 'hti'\n"},
        {"hit", "on_miss", ERR_INVALID_PARAMETER,
         "Emitter.connect(): target Listener has no method 'on_miss' for 'hit'\n"},
        {"hit", "on_hit", ERR_ALREADY_EXISTS, "Emitter.connect(): 'hit' is already connected to Listener.on_hit\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(e.connect(c.signal, &l, c.method), c.err);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(e.connect("hit", nullptr, "on_hit"), ERR_INVALID_PARAMETER);
    // A failed connect_fn returns 0, so 0 can be taken to mean that there is no handler.
    EXPECT_EQ(e.connect_fn("nothing", nullptr, [](const Array&) {}), 0u);
    e.disconnect("pair", &l, "on_pair");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Emitter.connect(): the target of 'hit' is null or freed\n"
              "Emitter.connect(): unknown signal 'nothing'\n"
              "Emitter.disconnect(): 'pair' is not connected to Listener.on_pair\n");
}

TEST(Signals, HandlerWithWrongArgumentCountPrintsTheCallError) {
    std::vector<String> log;
    Emitter e;
    Listener l(&log);
    // connect accepts this although pair sends two arguments and on_hit takes one; the mismatch
    // shows only when the signal is emitted.
    e.connect("pair", &l, "on_hit");
    e.connect("pair", &l, "on_pair");
    testing::internal::CaptureStderr();
    e.emit_signal("pair", 1, "b");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Listener.on_hit(): expected 1 argument, got 2\n");
    EXPECT_EQ(log, (std::vector<String>{"L.on_pair(1,b)"}));  // the next handler still runs
}

TEST(Signals, OneShotAndCppHandlersDroppedWithTheirOwner) {
    std::vector<String> log;
    Emitter e;
    Listener l(&log);
    e.connect("hit", &l, "on_hit", {}, CONNECT_ONESHOT);
    auto* owner = new Listener();
    int calls = 0, unowned = 0;
    Array seen;
    // The owner ties the lambda to an object's life without being called itself. seen keeps the
    // arguments of the latest emission.
    e.connect_fn("hit", owner, [&](const Array& args) { ++calls, seen = args; });
    uint64_t h = e.connect_fn("hit", nullptr, [&](const Array&) { ++unowned; });
    e.emit_signal("hit", 1);
    e.emit_signal("hit", 2);
    // The one-shot handler ran for 1 and was gone before 2 was emitted, while both lambdas ran
    // twice.
    EXPECT_EQ(log, (std::vector<String>{"L.on_hit(1)"}));
    EXPECT_FALSE(e.is_connected("hit", &l, "on_hit"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen[0].to_int(), 2);

    // Freeing the owner drops its lambda: the third emission leaves calls at 2 and raises unowned
    // to 3.
    owner->free();
    e.emit_signal("hit", 3);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(unowned, 3);
    // A lambda has no method name, so it is removed by the handle that connect_fn returned.
    e.disconnect_fn("hit", h);
    e.emit_signal("hit", 4);
    EXPECT_EQ(unowned, 3);
    // Nothing is left: one handler was one-shot, one went with its owner and one was disconnected.
    EXPECT_EQ(e.get_signal_connection_list("hit").size(), 0);
}

TEST(Signals, UserSignals) {
    std::vector<String> log;
    Emitter e;
    Listener l(&log);
    EXPECT_FALSE(e.has_signal("custom"));
    // The signal is added to this one object at run time, and the signals bound by its class stay
    // available.
    e.add_user_signal("custom", {"n"});
    EXPECT_TRUE(e.has_signal("custom"));
    EXPECT_TRUE(e.has_signal("hit"));
    ASSERT_EQ(e.connect("custom", &l, "on_hit"), OK);
    e.call("emit_signal", "custom", 8);  // emission by name too
    EXPECT_EQ(log, (std::vector<String>{"L.on_hit(8)"}));
}

// Handlers may free the emitter, free later targets or disconnect later handlers.
TEST(Signals, EmissionSurvivesHandlersThatFreeAndDisconnect) {
    std::vector<String> log;
    // Emitter, doomed and killer are on the heap because free() is called on them; the other
    // listeners live on the stack and are never freed by a handler.
    auto* e = new Emitter();
    Listener first(&log, "A");
    auto* doomed = new Listener(&log, "B");
    Listener dis(&log, "C"), last(&log, "D");
    auto* killer = new Listener(&log, "K");

    first.victim = doomed;
    dis.source = e;
    dis.other = &last;
    e->connect("hit", &first, "on_free_emitter");  // frees B before it runs
    e->connect("hit", doomed, "on_hit");
    e->connect("hit", &dis, "on_disconnect_other");  // removes D before it runs
    e->connect("hit", &last, "on_hit");
    e->emit_signal("hit", 1);
    // B and D were connected when the emission began but are absent: A freed B, and C disconnected
    // D, each before its turn.
    EXPECT_EQ(log, (std::vector<String>{"A.on_free_emitter", "C.on_disconnect_other"}));

    // The emitter freed by its own handler: the rest of its connections are dropped.
    log.clear();
    killer->victim = e;
    Listener after(&log, "E");
    // B is already gone, so the pointer to it is cleared and cannot be freed a second time.
    first.victim = nullptr;
    // bare sends no arguments, so the bound 0 fills the integer parameter of the handler.
    e->connect("bare", killer, "on_free_emitter", Array{0});
    e->connect("bare", &after, "on_none");
    // The id is taken before the emission, because e is a dangling pointer afterwards and only the
    // id can still be asked about.
    ObjectID eid = e->get_instance_id();
    e->emit_signal("bare");
    EXPECT_EQ(ObjectDB::get_instance(eid), nullptr);
    // E was connected after K, and must not run once its emitter is gone.
    EXPECT_EQ(log, (std::vector<String>{"K.on_free_emitter"}));
    killer->free();
}

TEST(Signals, DeferredConnectionsRunAtTheEndOfTheFrame) {
    // The tree is declared first and so is destroyed last, after the emitter and the listener on
    // the stack.
    SceneTree tree;
    std::vector<String> log;
    Emitter e;
    Listener l(&log);
    auto* gone = new Listener(&log, "G");
    e.connect("hit", &l, "on_hit", {}, CONNECT_DEFERRED);
    e.connect("hit", gone, "on_hit", {}, CONNECT_DEFERRED);
    int fn_calls = 0;
    // A lambda can be deferred too, and is checked next to the handlers connected by name.
    e.connect_fn("hit", &l, [&](const Array&) { ++fn_calls; }, CONNECT_DEFERRED);
    e.emit_signal("hit", 5);
    // Emitting only queues the calls, so nothing has run at this point.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(fn_calls, 0);
    gone->free();  // its deferred call is dropped
    // One frame runs what was queued, with the argument 5 kept from the emission.
    tree.iteration(1.0 / 60);
    EXPECT_EQ(log, (std::vector<String>{"L.on_hit(5)"}));
    EXPECT_EQ(fn_calls, 1);
}
