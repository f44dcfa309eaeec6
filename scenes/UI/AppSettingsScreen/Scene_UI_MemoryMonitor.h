// `Scene_UI_MemoryMonitor`: the developer's memory monitor. It shows the shared-memory
// dictionary, or the selected unit's brain, attributes and debug trace, as text; passwords
// and secrets of the user record and the settings never appear in it.
#pragma once

#include "engine/ui/Control.h"

class Scene_UI_MemoryMonitor : public mx::Control {
    MX_CLASS(Scene_UI_MemoryMonitor, mx::Control)
public:
    static constexpr int DEBUG_TRACE_LINES_MAX = 40;
    inline static const mx::String SECRET_MASK = "***";

    void _on_Back_Button_button_up();
    void _on_SharedMem_Button_button_up();
    void _on_AI_Button_button_up();
    mx::String getText() const;

    // A deep copy with the values under password or secret keys masked.
    static mx::Variant withoutSecrets(const mx::Variant& value);
    // The text with every secret the user record and the settings hold masked.
    static mx::String maskSecrets(const mx::String& text);

private:
    void setText(const mx::String& text);
};
