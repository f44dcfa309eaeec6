// `Infobar_Double`: two information bars, one per local player ("Infobar_Player1" and
// "Infobar_Player2").
#pragma once

#include "engine/ui/Control.h"

class Infobar_Double : public mx::Control {
    MX_CLASS(Infobar_Double, mx::Control)
public:
    void updateUI();
};
