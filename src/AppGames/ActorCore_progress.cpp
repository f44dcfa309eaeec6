// The actor core's progress bar and emitters: activateProgressBarTime, stopProgressBar,
// isRunningProgressBar and stop_emitters.
#include "src/AppGames/Sprite_rules.h"

// Disables the actor while its bar runs and enables it again at the end. Without a bar the
// finished signal is sent at once, so those waiting for it do not hang.
mx::Task SpriteRules::progress_bar(ActorCore& a, mx::Variant time) {
    co_await mx::owned_by(a.node());
    mx::Node* bar = a.node_progressBar.get();
    if (!bar) {
        a.node()->emit_signal("_on_ProgressBarFinished", mx::Variant(a.node()));
        co_return;
    }
    a.disabled = true;
    bar->call("setMinMaxValues", 0, time);
    bar->call("startMonitor");
    // Each run takes a new number. If run 2 starts while run 1 waits, run 1 wakes, finds 2 instead
    // of 1 and leaves the actor disabled for run 2.
    const int64_t wait = a.progress_wait_ = ++a.progress_waits_;
    co_await mx::wait_signal(bar, "_on_Bar_Completed");
    // A stop (or a later start) took this wait over: it ends with nothing more.
    if (a.progress_wait_ != wait) co_return;
    a.progress_wait_ = 0;
    // The bar is looked up again because it may have gone during the wait.
    if (mx::Node* b = a.node_progressBar.get()) b->call("stopMonitor");
    a.disabled = false;
    a.node()->emit_signal("_on_ProgressBarFinished", mx::Variant(a.node()));
}

// Setting the wait number to 0 makes a waiting run end silently, so the finished signal sent here
// is not repeated. It is sent even when no bar exists.
void SpriteRules::stop_progress_bar(ActorCore& a) {
    if (mx::Node* bar = a.node_progressBar.get()) {
        bar->call("stopMonitor");
        a.disabled = false;
    }
    a.progress_wait_ = 0;
    a.node()->emit_signal("_on_ProgressBarFinished", mx::Variant(a.node()));
}

bool SpriteRules::progress_running(const ActorCore& a) {
    mx::Node* bar = a.node_progressBar.get();
    return bar && bar->call("isRunningMonitor").to_bool();
}

void SpriteRules::stop_emitters(ActorCore& a) {
    mx::Node* emitters = a.node()->get_node("Emitters");
    if (!emitters) return;
    for (int i = 0; i < emitters->get_child_count(); ++i) {
        mx::Node* e = emitters->get_child(i);
        set_node_visible(e, false);
        if (e->has_property("emitting")) e->set("emitting", false);
    }
}

// ---- the operations ----------------------------------------------------------------------------

void ActorCore::activateProgressBar() { activateProgressBarTime(resource_Production); }
mx::Task ActorCore::activateProgressBarTime(const mx::Variant& time) {
    return SpriteRules::progress_bar(*this, time);
}
bool ActorCore::isRunningProgressBar() const { return SpriteRules::progress_running(*this); }
void ActorCore::stopProgressBar() { SpriteRules::stop_progress_bar(*this); }
