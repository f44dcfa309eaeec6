// Timer nodes: count down by each frame's delta of the tree they are in.
#include "engine/scene/Timer.h"

namespace mx {

// A count is running while time_left_ is positive and internal processing is on; start() and
// stop() set the two together. Each internal process notification takes off the frame's delta, and
// the one that ends the count stops or rearms the timer, then emits "timeout".
MX_REGISTER_CLASS(Timer)

void Timer::_bind(ClassBinder<Timer>& b) {
    b.property("wait_time", &Timer::get_wait_time, &Timer::set_wait_time);
    b.property("one_shot", &Timer::is_one_shot, &Timer::set_one_shot);
    b.property("autostart", &Timer::has_autostart, &Timer::set_autostart);
    b.property("paused", &Timer::is_paused, &Timer::set_paused);
    b.property("time_left", &Timer::get_time_left);
    b.method("start", &Timer::start, {-1.0});
    b.method("stop", &Timer::stop);
    b.method("is_stopped", &Timer::is_stopped);
    b.method("get_time_left", &Timer::get_time_left);
    b.method("set_wait_time", &Timer::set_wait_time);
    b.method("get_wait_time", &Timer::get_wait_time);
    b.method("set_one_shot", &Timer::set_one_shot);
    b.method("is_one_shot", &Timer::is_one_shot);
    b.method("set_paused", &Timer::set_paused);
    b.method("is_paused", &Timer::is_paused);
    b.signal("timeout");
}

void Timer::set_wait_time(double seconds) {
    // The negated test refuses NaN too. A running count is left alone; the new value applies from
    // the next start or rearm.
    if (!(seconds > 0)) {
        print_error("Timer.set_wait_time(): the wait time must be above 0, got " + std::to_string(seconds));
        return;
    }
    wait_time_ = seconds;
}

void Timer::start(double seconds) {
    if (!is_inside_tree()) {
        print_error("Timer.start(): '" + get_name() + "' is not in the tree");
        return;
    }
    if (seconds > 0) wait_time_ = seconds;
    time_left_ = wait_time_;
    set_process_internal(true);
}

void Timer::stop() {
    time_left_ = -1;
    set_process_internal(false);
}

void Timer::_notification(int what) {
    if (what == NOTIFICATION_READY) {
        if (autostart_) start();
        return;
    }
    if (what != NOTIFICATION_INTERNAL_PROCESS || paused_ || time_left_ <= 0) return;
    time_left_ -= get_process_delta_time();
    // The tolerance keeps a rounding remainder from costing one more frame.
    if (time_left_ > 1e-9) return;
    // Stop or rearm before the signal, so a handler may start the timer again.
    if (one_shot_) stop();
    else {
        // Carries the overshoot over: with a wait of 1.0 and frames of 0.3, the fourth leaves -0.2
        // and the next count begins at 0.8.
        time_left_ += wait_time_;
        // A frame longer than the wait can use up the new count as well (0.1 - 0.25 + 0.1 =
        // -0.05); it then restarts whole, so a frame gives one timeout at most.
        if (time_left_ <= 1e-9) time_left_ = wait_time_;
    }
    emit_signal("timeout");
}

}  // namespace mx
