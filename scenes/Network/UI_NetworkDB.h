// `UI_NetworkDB`: points the application's data layer at its web service, shows on its
// label whether the network is up, announces each change, and passes data requests on.
#pragma once

#include "engine/ui/Control.h"

class UI_NetworkDB : public mx::Control {
    MX_CLASS(UI_NetworkDB, mx::Control)
public:
    inline static const mx::String DEFAULT_IP = "127.0.0.1";

    mx::String internetSite = "http://127.0.0.1:8080";
    // Empty until the first announcement.
    mx::Variant lastConnStatus;
    bool inited = false;

    // Queues the request on the data layer, whose handler prints the outcome; the queued
    // request record, or an empty one without the data layer.
    mx::Dictionary getExecSql(const mx::String& request, const mx::Array& args);

private:
    void _ready();
    void _process(double delta);
    void show_state(bool up);
};
