// The province demo's director: with `autoplay` it plays an opening of the Vetera 4X
// province map through the input queue as a mouse would: Legio2 marches east along the road
// across the lake, the worker Faber1 builds a village through the build popup, the new
// village is opened in the details popup, Legio1 recruits in Roma, a general raises a new
// army on a tapped cell and a unit joins it, the cash-flow and player reports open, and a
// click on the minimap moves the view. Then the mouse is the user's.
#pragma once

#include "engine/scene/Node.h"

class ProvinceDemo : public mx::Node {
    MX_CLASS(ProvinceDemo, mx::Node)
public:
    bool autoplay = true;

    void _on_Scene_Loaded();
    // A left click at a screen point, at the centre of a map cell, or on a named control of
    // the user-interface layer ("Counter_Toolbar3/HBoxContainer/Counter1", "ButtonCreateArmy").
    void clickScreen(mx::Vector2 screen);
    void clickCell(int row, int col);
    void clickControl(const mx::String& path);
    // The opening's steps still to play.
    int stepsLeft() const;

private:
    void _process(double delta);
    int step_ = -1;
    int64_t next_ms_ = 0;
};
