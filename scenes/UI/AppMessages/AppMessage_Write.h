// `AppMessage_Write`: the panel that writes one message to another user of the web service.
#pragma once

#include "engine/ui/Control.h"

class AppMessage_Write : public mx::Control {
    MX_CLASS(AppMessage_Write, mx::Control)
public:
    mx::Variant to_user_db_id;
    mx::String to_user_name;

    void show(const mx::Variant& input_to_user_db_id, const mx::String& input_to_user_name);
    void local_HttpHandler(const mx::Variant& parameters);
    void _on_Send_Button_button_up();
    void _on_Search_Button_button_up() {}
    void _on_Exit_Button_button_up() { set_visible(false); }
};
