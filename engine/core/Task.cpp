// Coroutines: frame records, owners, and the waits on signals, idle frames and timers.
#include "engine/core/Task.h"

#include "engine/scene/SceneTree.h"

namespace mx {

namespace {
// Runs the life of coroutine frames: creation, waiting, resuming and destruction. A wait hangs a
// weak reference to the frame's record on a signal connection or on another Task's list of
// awaiters, and the event brings the frame back through resume_frame. A frame that can no longer
// go on passes through drop_frame, and its promise destructor then undoes the pending wait and
// drops the frames waiting on it. The order inside that destructor keeps a frame from being
// destroyed twice.
int live_count = 0;
}

int Task::live_frames() { return live_count; }

bool Task::done() const { return state_ && state_->done; }
bool Task::dropped() const { return state_ && state_->dropped; }

// An empty Task counts as ready, so awaiting it goes on at once and await_suspend can rely on
// state_ being set.
bool Task::await_ready() const noexcept { return !state_ || state_->done; }

void Task::await_suspend(handle_type h) {
    if (state_->dropped) {
        // The awaited work will never finish, so neither will this frame.
        detail::drop_frame(h.promise().frame);
        return;
    }
    // The entry is weak: if the waiting frame dies first, resuming or dropping it later does
    // nothing.
    state_->awaiters.push_back(h.promise().frame);
}

// ---- promise -----------------------------------------------------------------------------

Task::promise_type::promise_type() {
    ++live_count;
    frame->handle = handle_type::from_promise(*this);
}

// Runs both for a finished coroutine and for one destroyed while suspended; state->done tells the
// two apart.
Task::promise_type::~promise_type() {
    --live_count;
    auto f = frame;
    void* addr = f->handle.address();
    // The handle is cleared before anything else is called. Cancelling the wait below destroys the
    // SignalWait, which calls drop_frame for this same frame; the null handle makes that call
    // return instead of destroying the frame again.
    f->handle = nullptr;
    f->running = false;
    if (f->owner) {
        if (Object* o = ObjectDB::get_instance(f->owner)) o->_remove_coroutine(addr);
        f->owner = 0;
    }
    if (f->cancel_wait) {
        auto cancel = std::move(f->cancel_wait);
        f->cancel_wait = nullptr;
        cancel();
    }
    // Not finished means dropped, and this spreads: if A awaits B and B's owner is freed, B is
    // destroyed here and then A, whose own destructor does the same for its awaiters.
    if (!state->done) {
        state->dropped = true;
        auto waiting = std::move(state->awaiters);
        state->awaiters.clear();
        for (auto& w : waiting) detail::drop_frame(w);
    }
}

// Leaves the old owner before joining the new one, so at most one object lists this frame. Null
// leaves the frame without an owner.
void Task::promise_type::set_owner(Object* owner) {
    void* addr = handle_type::from_promise(*this).address();
    if (frame->owner) {
        if (Object* o = ObjectDB::get_instance(frame->owner)) o->_remove_coroutine(addr);
    }
    frame->owner = owner ? owner->get_instance_id() : 0;
    if (owner) owner->_add_coroutine(addr);
}

// Marks the Task done, destroys the frame and only then resumes the awaiters. The local state
// pointer is needed because h.destroy() takes the promise with it, and done must be set first or
// the destructor would treat the Task as dropped.
void Task::promise_type::FinalAwaiter::await_suspend(handle_type h) noexcept {
    auto state = h.promise().state;
    state->done = true;
    auto waiting = std::move(state->awaiters);
    state->awaiters.clear();
    h.destroy();
    for (auto& w : waiting) detail::resume_frame(w);
}

// ---- frames ------------------------------------------------------------------------------

namespace detail {

void resume_frame(const FrameRef& ref) {
    auto f = ref.lock();
    if (!f || !f->handle || f->running) return;
    // The event has come, so there is no connection left to undo if the frame dies later.
    f->cancel_wait = nullptr;
    f->running = true;
    f->handle.resume();
    // The frame may be gone now; `f` keeps its record alive for this check.
    if (!f->handle) f->running = false;
}

void drop_frame(const FrameRef& ref) {
    auto f = ref.lock();
    if (!f || !f->handle) return;
    // A running frame cannot be destroyed under its own feet. Guarded checks doomed at the next
    // co_await and destroys it there.
    if (f->running) {
        f->doomed = true;
        return;
    }
    f->handle.destroy();
}

namespace {
// One pending signal wait. When the connection goes away unfired (the source was freed)
// the waiting frame is dropped.
struct SignalWait {
    FrameRef frame;
    Array* out = nullptr;
    bool fired = false;
    // Runs when the last copy of the handler holding this record goes away. After a normal firing
    // the frame has moved on and must be left alone.
    ~SignalWait() {
        if (!fired) drop_frame(frame);
    }
};
}  // namespace

// Returns true even after dropping the frame: Guarded would otherwise write to a record that may
// be gone. Nothing of the frame may be touched after drop_frame.
bool wait_for_signal(Task::handle_type h, Object* source, const String& signal, Array* out) {
    FrameRef ref = h.promise().frame;
    if (!source) {
        print_error("wait_signal(): the source object is null or freed");
        drop_frame(ref);
        return true;
    }
    if (!source->has_signal(signal)) {
        print_error("wait_signal(): " + source->get_class() + " has no signal '" + signal + "'");
        drop_frame(ref);
        return true;
    }
    auto wait = std::make_shared<SignalWait>();
    wait->frame = ref;
    wait->out = out;
    uint64_t handle = source->connect_fn(
        signal, nullptr,
        [wait](const Array& args) {
            if (wait->fired) return;
            wait->fired = true;
            auto f = wait->frame.lock();
            // out may point into the frame, so the frame must be known to exist before the
            // arguments are written.
            if (!f || !f->handle) return;
            *wait->out = args;
            resume_frame(wait->frame);
        },
        CONNECT_ONESHOT);
    ObjectID src = source->get_instance_id();
    // Captures the source's id, not its pointer, since the source may be freed before the frame.
    h.promise().frame->cancel_wait = [src, signal, handle] {
        if (Object* s = ObjectDB::get_instance(src)) s->disconnect_fn(signal, handle);
    };
    return true;
}

}  // namespace detail

// ---- awaitables --------------------------------------------------------------------------

SignalAwaiter wait_signal(Object* source, const String& signal) {
    return SignalAwaiter{source ? source->get_instance_id() : 0, signal, Array()};
}

// The source is looked up only now; one freed since wait_signal was called gives null, and the
// frame is dropped.
void SignalAwaiter::await_suspend(Task::handle_type h) {
    detail::wait_for_signal(h, ObjectDB::get_instance(source), signal, &result);
}

IdleFrameAwaiter next_idle_frame() { return {}; }

bool IdleFrameAwaiter::await_suspend(Task::handle_type h) {
    SceneTree* tree = SceneTree::get_singleton();
    if (!tree) {
        print_error("next_idle_frame(): no SceneTree is running; going on at once");
        // False means no suspension: the coroutine carries on in the same call.
        return false;
    }
    static Array sink;  // the idle frame carries no arguments
    return detail::wait_for_signal(h, tree, "idle_frame", &sink);
}

TimerAwaiter wait_seconds(double seconds) { return TimerAwaiter{seconds}; }

bool TimerAwaiter::await_suspend(Task::handle_type h) {
    SceneTree* tree = SceneTree::get_singleton();
    if (!tree) {
        print_error("wait_seconds(): no SceneTree is running; going on at once");
        return false;
    }
    Ref<SceneTreeTimer> timer = tree->create_timer(seconds);
    static Array sink;
    return detail::wait_for_signal(h, timer.get(), "timeout", &sink);
}

OwnerAwaiter owned_by(Object* owner) { return OwnerAwaiter{owner ? owner->get_instance_id() : 0}; }

bool OwnerAwaiter::await_suspend(Task::handle_type h) {
    Object* o = ObjectDB::get_instance(owner);
    // An id of 0 means that no owner was asked for and clears the present one; a nonzero id
    // without an object means the owner died before this point.
    if (owner && !o) {
        detail::drop_frame(h.promise().frame);  // the owner is already gone
        return true;
    }
    h.promise().set_owner(o);
    return false;
}

}  // namespace mx
