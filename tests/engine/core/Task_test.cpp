// Coroutines: waits on signals, idle frames and timers, owners that die while a frame
// waits, and awaiting other tasks.
#include <gtest/gtest.h>

#include "engine/core/Task.h"
#include "engine/scene/SceneTree.h"

using namespace mx;

namespace {

// An Object that adds nothing but the "ping" signal bound in _bind; a test emits it by hand to
// choose the moment a waiting frame goes on.
class Beacon : public Object {
    MX_CLASS(Beacon, Object)
};

class Waiter : public Node {
    MX_CLASS(Waiter, Node)
public:
    std::vector<String>* log = nullptr;

    // The body runs at the call up to its first wait, so "start" is logged before the caller gets
    // the Task back.
    Task wait_beacon(Beacon* b) {
        put("start");
        Array args = co_await wait_signal(b, "ping");
        put("got " + str(args));
    }
    Task wait_time(double s) {
        put("sleep");
        co_await wait_seconds(s);
        put("woke");
    }
    Task two_frames() {
        co_await next_idle_frame();
        put("frame1");
        co_await next_idle_frame();
        put("frame2");
    }
    Task child_work(Beacon* b) {
        co_await wait_signal(b, "ping");
        put("child done");
    }
    // The call to child_work already starts the child, which waits on the signal before the parent
    // awaits it; one emission then finishes the child first and the parent after it.
    Task parent_work(Beacon* b) {
        Task child = child_work(b);
        co_await child;
        put("parent done");
    }
    Task free_self_then_wait() {
        put("freeing");
        // No member may be touched between this line and the wait, since the object that holds
        // them is gone.
        free();  // the frame is destroyed at its next suspension
        co_await next_idle_frame();
        put("unreachable");
    }

private:
    void put(const String& s) {
        if (log) log->push_back(s);
    }
};

// A local whose destructor counts, to see frames destroyed rather than leaked.
struct Tracker {
    // The counter belongs to the test and must outlive the frame, because the destructor writes to
    // it when the frame is destroyed.
    int* alive;
    explicit Tracker(int* a) : alive(a) { ++*alive; }
    ~Tracker() { --*alive; }
};

// Without a this pointer, the owner has to be named through owned_by. That comes before the wait,
// so that the frame is already tied to the owner while suspended.
Task free_function_wait(Object* owner, Beacon* b, int* alive, bool* resumed) {
    co_await owned_by(owner);
    Tracker t(alive);
    co_await wait_signal(b, "ping");
    *resumed = true;
}

Task unowned_wait(Beacon* b, int* resumed) {
    co_await wait_signal(b, "ping");
    ++*resumed;
}

}  // namespace

MX_REGISTER_CLASS(Beacon)
MX_REGISTER_CLASS(Waiter)

void Beacon::_bind(ClassBinder<Beacon>& b) { b.signal("ping"); }
void Waiter::_bind(ClassBinder<Waiter>&) {}

class TaskTest : public testing::Test {
protected:
    // A baseline instead of zero keeps the check to this test's own frames. TearDown runs before
    // the fixture's members are destroyed, so a frame still waiting on the tree at that point
    // counts as leaked.
    void SetUp() override { frames_before = Task::live_frames(); }
    void TearDown() override { EXPECT_EQ(Task::live_frames(), frames_before) << "coroutine frames leaked"; }
    SceneTree tree;
    std::vector<String> log;
    int frames_before = 0;

    Waiter* make_waiter() {
        auto* w = new Waiter();
        w->log = &log;
        tree.get_root()->add_child(w);
        return w;
    }
};

TEST_F(TaskTest, SignalWaitResumesWithTheArguments) {
    Beacon b;
    Waiter* w = make_waiter();
    Task t = w->wait_beacon(&b);
    EXPECT_EQ(log, (std::vector<String>{"start"}));
    EXPECT_FALSE(t.done());
    b.emit_signal("ping", 1, "two");
    EXPECT_EQ(log, (std::vector<String>{"start", "got [1, two]"}));
    EXPECT_TRUE(t.done());
    EXPECT_FALSE(t.dropped());
    b.emit_signal("ping", 2);  // the wait was one-shot
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TaskTest, FreedOwnerDropsTheFrameBeforeTheEventFires) {
    Beacon b;
    {
        Waiter* w = make_waiter();
        Task t = w->wait_beacon(&b);
        EXPECT_EQ(Task::live_frames(), frames_before + 1);
        w->free();
        // The count falls back while t still exists, so the frame itself is destroyed and not only
        // marked as dropped in its handle.
        EXPECT_EQ(Task::live_frames(), frames_before);
        EXPECT_TRUE(t.dropped());
        b.emit_signal("ping", 1);
    }
    {
        Waiter* w = make_waiter();
        // The handle is discarded, yet the frame waits on. The 60 steps below are one second, past
        // the 0.5 s timer, so a surviving frame would log "woke".
        w->wait_time(0.5);
        w->queue_free();
        tree.step_frames(60);
    }
    EXPECT_EQ(log, (std::vector<String>{"start", "sleep"}));
    EXPECT_EQ(b.get_signal_connection_list("ping").size(), 0);  // the wait left no connection behind

    // A free function owned through owned_by: its locals are destroyed with the frame.
    int alive = 0;
    bool resumed = false;
    auto* owner = new Beacon();
    free_function_wait(owner, &b, &alive, &resumed);
    EXPECT_EQ(alive, 1);
    owner->free();
    EXPECT_EQ(alive, 0);
    b.emit_signal("ping");
    EXPECT_FALSE(resumed);
}

TEST_F(TaskTest, FreedOwnerDropsAnIdleFrameWait) {
    Waiter* w = make_waiter();
    Task t = w->two_frames();
    tree.step_frames(1);
    EXPECT_EQ(log, (std::vector<String>{"frame1"}));
    w->free();  // between frames, while the second wait is pending
    EXPECT_TRUE(t.dropped());
    tree.step_frames(3);
    EXPECT_EQ(log, (std::vector<String>{"frame1"}));
}

TEST_F(TaskTest, FreedSourceDropsTheWait) {
    auto* b = new Beacon();
    int resumed = 0;
    Task t = unowned_wait(b, &resumed);
    EXPECT_EQ(Task::live_frames(), frames_before + 1);
    b->free();
    EXPECT_TRUE(t.dropped());
    EXPECT_EQ(resumed, 0);
}

TEST_F(TaskTest, OwnerFreedByTheRunningFrameIsDestroyedAtItsNextWait) {
    Waiter* w = make_waiter();
    Task t = w->free_self_then_wait();
    // No step is needed first: the call returns only after the body reached its wait, where the
    // frame was destroyed.
    EXPECT_TRUE(t.dropped());
    tree.step_frames(2);
    EXPECT_EQ(log, (std::vector<String>{"freeing"}));
}

TEST_F(TaskTest, IdleFramesAndTimersFollowTheFrames) {
    Waiter* w = make_waiter();
    w->two_frames();
    w->wait_time(0.1);  // 6 frames of 1/60 s
    EXPECT_EQ(log, (std::vector<String>{"sleep"}));
    tree.step_frames(1);
    EXPECT_EQ(log, (std::vector<String>{"sleep", "frame1"}));
    tree.step_frames(1);
    EXPECT_EQ(log.back(), "frame2");
    // Five steps are done after these three, about 0.083 s, so the timer still sleeps; the sixth
    // completes 0.1 s.
    tree.step_frames(3);
    EXPECT_EQ(log.back(), "frame2");
    tree.step_frames(1);
    EXPECT_EQ(log.back(), "woke");
}

TEST_F(TaskTest, AwaitingATaskResumesWhenItFinishesAndDropsWithIt) {
    Beacon b;
    Waiter* w = make_waiter();
    Task parent = w->parent_work(&b);
    b.emit_signal("ping");
    EXPECT_EQ(log, (std::vector<String>{"child done", "parent done"}));
    EXPECT_TRUE(parent.done());

    // The awaited task's owner dies: the awaiting frame (another owner) is dropped too.
    log.clear();
    Waiter* other = make_waiter();
    Waiter* child_owner = make_waiter();
    struct Local {
        static Task await_other(Waiter* self, Waiter* child_owner, Beacon* b) {
            co_await owned_by(self);
            co_await child_owner->child_work(b);
            self->log->push_back("after child");
        }
    };
    Task t = Local::await_other(other, child_owner, &b);
    // The awaiting frame's own owner, other, stays alive, so the drop can only have come through
    // the child.
    child_owner->free();
    EXPECT_TRUE(t.dropped());
    b.emit_signal("ping");
    EXPECT_TRUE(log.empty());
}

TEST(TaskNoTree, WaitsWithoutATreeGoOnAtOnce) {
    // A tree left over from another test would make the waits suspend, and the step count below
    // would then mean nothing.
    ASSERT_EQ(SceneTree::get_singleton(), nullptr);
    struct Local {
        static Task run(int* steps) {
            co_await next_idle_frame();
            ++*steps;
            co_await wait_seconds(1);
            ++*steps;
        }
    };
    int steps = 0;
    testing::internal::CaptureStderr();
    Task t = Local::run(&steps);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "next_idle_frame(): no SceneTree is running; going on at once\n"
              "wait_seconds(): no SceneTree is running; going on at once\n");
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(t.done());
}

TEST(TaskNoTree, TheNewestTreeIsTheSingleton) {
    // On the heap, so that it can be deleted before the last check; the end of inner has to bring
    // back the older tree, not null.
    auto* outer = new SceneTree();
    {
        SceneTree inner;
        EXPECT_EQ(SceneTree::get_singleton(), &inner);
    }
    EXPECT_EQ(SceneTree::get_singleton(), outer);
    delete outer;
    EXPECT_EQ(SceneTree::get_singleton(), nullptr);
}
