// `MsgBoxPanel`: the look the message boxes share: the box itself is the background, a
// dark panel with a rim.
#pragma once

#include "engine/ui/Control.h"

class MsgBoxPanel : public mx::Control {
    MX_CLASS(MsgBoxPanel, mx::Control)
public:
    mx::Color background = mx::Color(0.12, 0.14, 0.22, 0.96);
    mx::Color rim = mx::Color(0.75, 0.78, 0.9, 1);
protected:
    void _draw() override;
};
