// `UI_NetworkBestScores`: the best results of the current scenario, as the web service's
// scenario page groups them; the local user's rows carry the hall-of-fame icon.
#pragma once

#include "engine/ui/Control.h"

class UI_NetworkBestScores : public mx::Control {
    MX_CLASS(UI_NetworkBestScores, mx::Control)
public:
    mx::String scenarioName;

    void networkBestScore_HttpHandler(const mx::Variant& parameters);
    void updateScenarioList(const mx::Variant& table);
    void _on_Exit_Button_button_up() {}

private:
    void _ready();
};
