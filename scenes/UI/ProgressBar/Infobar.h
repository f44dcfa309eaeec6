// `Infobar`: the header strip of one player: a points counter ("CounterPoints") and a life
// bar ("BarLifePoints"), refreshed together on every UI update of the game session.
#pragma once

#include "engine/ui/Control.h"

class Infobar : public mx::Control {
    MX_CLASS(Infobar, mx::Control)
public:
    void updateUI();
};
