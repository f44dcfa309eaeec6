// The information bar.
#include "scenes/UI/ProgressBar/Infobar.h"

#include "scenes/UI/UiWidgetSupport.h"

// Forwards one updateUI call to the points counter and then to the life bar, keeping no state
// itself.
MX_REGISTER_CLASS(Infobar)
void Infobar::_bind(mx::ClassBinder<Infobar>& b) { b.method("updateUI", &Infobar::updateUI); }

void Infobar::updateUI() {
    ui_kit::call_if(get_node("CounterPoints"), "updateUI");
    ui_kit::call_if(get_node("BarLifePoints"), "updateUI");
}
