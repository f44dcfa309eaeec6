// A node that counts down on the tree's frames and emits "timeout", once or repeatedly.
#pragma once

#include "engine/scene/Node.h"

namespace mx {

class Timer : public Node {
    MX_CLASS(Timer, Node)
public:
    double get_wait_time() const { return wait_time_; }
    void set_wait_time(double seconds);  // must be above 0
    bool is_one_shot() const { return one_shot_; }
    void set_one_shot(bool on) { one_shot_ = on; }
    bool has_autostart() const { return autostart_; }
    void set_autostart(bool on) { autostart_ = on; }

    // Starts (or restarts) the count; a positive `seconds` replaces the wait time first.
    void start(double seconds = -1);
    void stop();
    bool is_stopped() const { return time_left_ <= 0; }
    double get_time_left() const { return time_left_ > 0 ? time_left_ : 0.0; }
    void set_paused(bool on) { paused_ = on; }
    bool is_paused() const { return paused_; }

protected:
    void _notification(int what) override;

private:
    double wait_time_ = 1.0;
    bool one_shot_ = false;
    bool autostart_ = false;
    bool paused_ = false;
    double time_left_ = -1;  // <= 0: stopped
};

}  // namespace mx
