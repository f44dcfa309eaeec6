// `Counter_Toolbar`: a row of six counters that doubles as the in-game creation toolbar.
// Each slot carries the scene template of a thing to create, its creation condition and
// two switches; the toolbar highlights the chosen slot. The game screens do the creation.
#pragma once

#include "engine/ui/Control.h"

class Counter;

class Counter_Toolbar : public mx::Control {
    MX_CLASS(Counter_Toolbar, mx::Control)
public:
    static constexpr int SLOTS = 6;
    static constexpr int CREATE_DISABLED = 0;
    static constexpr int CREATE_AT_SELPOINT = 1;
    static constexpr int CREATE_AT_SELSPRITE = 2;
    static constexpr int CREATE_NEAR_SELSPRITE = 3;
    static constexpr int CREATE_AT_SELMAPCELL = 4;
    inline static const mx::String DEFAULT_COLOR_TEXT = "#ffffff";
    inline static const mx::String SELECTED_COLOR_TEXT = "#fbff00";

    // Slot settings, index 0 for slot 1.
    mx::Variant objectToCreateSceneClass[SLOTS];
    int createCondition[SLOTS] = {1, 1, 1, 1, 1, 1};
    bool activateProgressBar[SLOTS] = {};
    bool killSelSpriteAfterCreate[SLOTS] = {};
    int font_size_recorded = 0;

    // Slot tints as colour texts; a malformed one keeps the default with one line.
    mx::String DRAW_COLOR_DEFAULT = DEFAULT_COLOR_TEXT;
    mx::String DRAW_COLOR_SELECTED = SELECTED_COLOR_TEXT;
    void set_DRAW_COLOR_DEFAULT(const mx::String& c);
    mx::String get_DRAW_COLOR_DEFAULT() const { return DRAW_COLOR_DEFAULT; }
    void set_DRAW_COLOR_SELECTED(const mx::String& c);
    mx::String get_DRAW_COLOR_SELECTED() const { return DRAW_COLOR_SELECTED; }

    void setCounterValue(int slot, const mx::Variant& value);  // slot 1 to 6
    void setSelectedNone();
    void setSelectedIndex(mx::Node* counter);
    mx::Variant getSelectedObjectClass(mx::Node* counter) const;
    int getSelectedObjectCondition(mx::Node* counter) const;
    bool getSelectedObjectActivateProgress(mx::Node* counter) const;
    bool getKillSelSpriteAfterCreate(mx::Node* counter) const;
    void updateUI();
    void set_font_size(int size);
    int get_font_size() const;

    // The counter of slot 1 to 6, or nullptr.
    Counter* getSlot(int slot) const;
    void onSlotClick(int slot, mx::Node* counter);

private:
    void _ready();
    // 0-based slot of a counter by its node name ("Counter1" to "Counter6"), -1 for others.
    static int slotOf(const mx::Node* counter);
    void tint(int slot, const mx::String& color);
    template <const int* P>
    int constant_() const { return *P; }
    template <int I>
    static void bind_slot(mx::ClassBinder<Counter_Toolbar>& b);
    template <int I> mx::Variant get_class_() const { return objectToCreateSceneClass[I - 1]; }
    template <int I> void set_class_(const mx::Variant& v) { objectToCreateSceneClass[I - 1] = v; }
    template <int I> int get_condition_() const { return createCondition[I - 1]; }
    template <int I> void set_condition_(int v) { createCondition[I - 1] = v; }
    template <int I> bool get_progress_() const { return activateProgressBar[I - 1]; }
    template <int I> void set_progress_(bool v) { activateProgressBar[I - 1] = v; }
    template <int I> bool get_kill_() const { return killSelSpriteAfterCreate[I - 1]; }
    template <int I> void set_kill_(bool v) { killSelSpriteAfterCreate[I - 1] = v; }
    template <int I> void set_value_(const mx::Variant& v) { setCounterValue(I, v); }
    template <int I> void on_click_(mx::Node* counter) { onSlotClick(I, counter); }
};
