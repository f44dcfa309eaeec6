// The information bars of two local players.
#include "scenes/UI/ProgressBar/Infobar_Double.h"

#include "scenes/UI/UiWidgetSupport.h"

// Passes one updateUI call on to both child bars, the first player's before the second's, and
// keeps no state itself.
MX_REGISTER_CLASS(Infobar_Double)
void Infobar_Double::_bind(mx::ClassBinder<Infobar_Double>& b) { b.method("updateUI", &Infobar_Double::updateUI); }

void Infobar_Double::updateUI() {
    ui_kit::call_if(get_node("Infobar_Player1"), "updateUI");
    ui_kit::call_if(get_node("Infobar_Player2"), "updateUI");
}
