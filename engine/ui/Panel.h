// A plain background: draws its "panel" style box over the whole rectangle.
#pragma once

#include "engine/ui/Control.h"

namespace mx {

class Panel : public Control {
    MX_CLASS(Panel, Control)
protected:
    void _draw() override;
};

}  // namespace mx
