// Separators: a line across the middle of the rectangle (HSeparator horizontal,
// VSeparator vertical), "separation" pixels thick at least, in the "separator" colour.
#pragma once

#include "engine/ui/Control.h"

namespace mx {

class Separator : public Control {
    MX_CLASS(Separator, Control)
public:
    explicit Separator(bool vertical = false) : vertical_(vertical) {}
    bool is_vertical() const { return vertical_; }

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;

private:
    bool vertical_;
};

class HSeparator : public Separator {
    MX_CLASS(HSeparator, Separator)
public:
    HSeparator() : Separator(false) {}
};

class VSeparator : public Separator {
    MX_CLASS(VSeparator, Separator)
public:
    VSeparator() : Separator(true) {}
};

}  // namespace mx
