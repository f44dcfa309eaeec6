// Coroutine machinery behind Task.h: the promise, frame records, owners and the rule
// every awaitable follows (hold the frame weakly, resume it through resume_frame).
#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <vector>

namespace mx {

namespace detail {

// The record of one coroutine frame. Waits keep it weakly, so a frame destroyed while
// suspended is never resumed.
struct Frame {
    std::coroutine_handle<> handle;      // null once the frame is destroyed
    ObjectID owner = 0;                  // the object whose freeing destroys the frame
    bool running = true;                 // between a resume and the next suspension
    bool doomed = false;                 // owner freed while running: destroyed at the next suspension
    std::function<void()> cancel_wait;   // undoes the pending wait when the frame dies
};
using FrameRef = std::weak_ptr<Frame>;

// Resumes a suspended frame; nothing happens when it is gone or already running.
void resume_frame(const FrameRef& f);
// Destroys a suspended frame (a running one is destroyed at its next suspension).
void drop_frame(const FrameRef& f);
// Suspends `h` until `signal` of `source` fires (its arguments go to *out); a freed
// source or an unknown signal drops the frame. Returns false when it did not suspend.
bool wait_for_signal(Task::handle_type h, Object* source, const String& signal, Array* out);

// Awaitables a Task accepts. Another module's awaitable may join by specialising this,
// provided it follows the rule above.
template <class T>
struct is_engine_awaitable : std::false_type {};
template <>
struct is_engine_awaitable<Task> : std::true_type {};
template <>
struct is_engine_awaitable<SignalAwaiter> : std::true_type {};
template <>
struct is_engine_awaitable<IdleFrameAwaiter> : std::true_type {};
template <>
struct is_engine_awaitable<TimerAwaiter> : std::true_type {};
template <>
struct is_engine_awaitable<OwnerAwaiter> : std::true_type {};

// Wraps every co_await of a Task: keeps the frame's running flag and destroys a doomed
// frame instead of suspending it.
template <class A>
struct Guarded {
    A inner;
    Frame* frame;
    bool await_ready() { return inner.await_ready(); }
    template <class H>
    bool await_suspend(H h) {
        Frame* f = frame;
        if (f->doomed) {
            h.destroy();
            return true;
        }
        f->running = false;
        using R = decltype(inner.await_suspend(h));
        if constexpr (std::is_void_v<R>) {
            inner.await_suspend(h);  // may have destroyed the frame: touch nothing after
            return true;
        } else {
            static_assert(std::is_same_v<R, bool>, "engine awaitables suspend with void or bool");
            bool suspended = inner.await_suspend(h);
            if (!suspended) f->running = true;
            return suspended;
        }
    }
    decltype(auto) await_resume() {
        frame->running = true;
        return inner.await_resume();
    }
};

// GCC 12 hands *this to the promise as an odd reference type on which remove_cvref and
// decay misbehave; a conversion test works on it.
template <class O>
inline constexpr bool is_object_arg = std::is_convertible_v<O&&, const Object&>;
template <class... A>
struct starts_with_object : std::false_type {};
template <class F, class... R>
struct starts_with_object<F, R...> : std::bool_constant<is_object_arg<F>> {};

}  // namespace detail

struct Task::State {
    bool done = false;
    bool dropped = false;
    std::vector<detail::FrameRef> awaiters;
};

struct Task::promise_type {
    std::shared_ptr<State> state = std::make_shared<State>();
    std::shared_ptr<detail::Frame> frame = std::make_shared<detail::Frame>();

    promise_type();
    // Member coroutines of Object-derived classes (and functions whose first parameter is
    // an object reference) are owned by that object.
    template <class O, class... A>
        requires detail::is_object_arg<O>
    promise_type(O&& self, A&&...) : promise_type() {
        const Object& obj = self;
        set_owner(const_cast<Object*>(&obj));
    }
    template <class... A>
        requires(sizeof...(A) > 0 && !detail::starts_with_object<A...>::value)
    promise_type(A&&...) : promise_type() {}
    ~promise_type();
    promise_type(const promise_type&) = delete;
    promise_type& operator=(const promise_type&) = delete;

    Task get_return_object() { return Task(state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(handle_type h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    template <class A>
    detail::Guarded<A> await_transform(A&& a) {
        static_assert(detail::is_engine_awaitable<std::remove_cvref_t<A>>::value,
                      "a Task awaits only the engine's awaitables (Task, wait_signal, next_idle_frame, "
                      "wait_seconds, owned_by)");
        return detail::Guarded<A>{std::forward<A>(a), frame.get()};
    }

    // Changes the owner (nullptr: none).
    void set_owner(Object* owner);
};

}  // namespace mx
