// Containers that place every child in one rectangle: MarginContainer insets it by the
// "margin_left/top/right/bottom" constants, CenterContainer centres children at their
// minimum size, PanelContainer draws its "panel" style box and insets by its margins.
#pragma once

#include "engine/ui/Container.h"

namespace mx {

class MarginContainer : public Container {
    MX_CLASS(MarginContainer, Container)
public:
    int get_margin_value(int margin) const;
    void set_margin_value(int margin, int value);

protected:
    Vector2 _get_minimum_size() const override;
    void _sort_children() override;

private:
    int get_ml_() const { return get_margin_value(0); }
    int get_mt_() const { return get_margin_value(1); }
    int get_mr_() const { return get_margin_value(2); }
    int get_mb_() const { return get_margin_value(3); }
    void set_ml_(int v) { set_margin_value(0, v); }
    void set_mt_(int v) { set_margin_value(1, v); }
    void set_mr_(int v) { set_margin_value(2, v); }
    void set_mb_(int v) { set_margin_value(3, v); }
};

class CenterContainer : public Container {
    MX_CLASS(CenterContainer, Container)
public:
    // Children at the top-left corner of the centre instead of centred on it.
    bool is_using_top_left() const { return use_top_left_; }
    void set_use_top_left(bool on);

protected:
    Vector2 _get_minimum_size() const override;
    void _sort_children() override;

private:
    bool use_top_left_ = false;
};

class PanelContainer : public Container {
    MX_CLASS(PanelContainer, Container)
public:
    PanelContainer();

protected:
    Vector2 _get_minimum_size() const override;
    void _sort_children() override;
    void _draw() override;
};

}  // namespace mx
