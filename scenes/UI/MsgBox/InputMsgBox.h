// `InputMsgBox`: a question ("Label") with Yes and No; the answer goes to the listeners of
// `_on_InputSelected(index)`.
#pragma once

#include "scenes/UI/MsgBox/MsgBoxPanel.h"

class InputMsgBox : public MsgBoxPanel {
    MX_CLASS(InputMsgBox, MsgBoxPanel)
public:
    static constexpr int INPUT_NO = 0;
    static constexpr int INPUT_YES = 1;

    void setText(const mx::Variant& value);
    mx::String getText() const;
    void _on_Yes_button_up();
    void _on_No_button_up();

private:
    template <int V>
    int k_() const { return V; }
    void answer(int index);
};
