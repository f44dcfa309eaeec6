// Coroutines: "suspend this function until the event comes".
//
//   mx::Task Scene::fade_then_go(String path) {
//       Array args = co_await mx::wait_signal(fade, "fade_finished");
//       co_await mx::wait_seconds(0.5);
//       co_await mx::next_idle_frame();
//       goto_scene_deferred(path);
//   }
//
// A Task starts at once and runs to its first wait; the caller goes on. A member
// coroutine of an Object-derived class is owned by that object: when the object is freed,
// the suspended frame is destroyed and never resumed. Free functions can name an owner
// with `co_await mx::owned_by(obj)`. The Task handle may be dropped; awaiting a Task waits
// until it finishes. Everything resumes on the main loop (timers and idle frames of the
// running SceneTree). A wait that can never end (its source is freed, the awaited Task was
// dropped) drops the waiting frame too: it is destroyed, never resumed.
// The engine's awaitables below are the ones a Task may await.
#pragma once

#include <coroutine>
#include <memory>

#include "engine/core/Object.h"

namespace mx {

class Task {
public:
    struct State;  // shared between the handle and the frame
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}
    bool done() const;   // finished normally
    bool dropped() const;  // destroyed because its owner was freed
    bool valid() const { return state_ != nullptr; }

    // Awaiting a Task resumes the awaiting coroutine when it finishes.
    bool await_ready() const noexcept;
    void await_suspend(handle_type h);
    void await_resume() const noexcept {}

    // Coroutine frames alive right now (suspended or running), for leak checks.
    static int live_frames();

private:
    std::shared_ptr<State> state_;
};

// Resumes with the signal's arguments.
struct SignalAwaiter {
    ObjectID source;
    String signal;
    Array result;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::handle_type h);
    Array await_resume() { return result; }
};
SignalAwaiter wait_signal(Object* source, const String& signal);

// Without a running SceneTree these print a line and go on at once.
struct IdleFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::handle_type h);
    void await_resume() const noexcept {}
};
IdleFrameAwaiter next_idle_frame();

struct TimerAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::handle_type h);
    void await_resume() const noexcept {}
};
TimerAwaiter wait_seconds(double seconds);
inline TimerAwaiter wait_msec(int64_t ms) { return wait_seconds(double(ms) / 1000.0); }

struct OwnerAwaiter {
    ObjectID owner;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::handle_type h);  // never suspends; records the owner
    void await_resume() const noexcept {}
};
OwnerAwaiter owned_by(Object* owner);

}  // namespace mx

#include "engine/core/TaskImpl.h"
