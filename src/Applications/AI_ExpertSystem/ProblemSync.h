// `ProblemSync`: sends one problem to the business-data site: the creation page and the id
// lookup while the problem has no id, then the replacement of its symptom and solution
// links. It lives under the data layer, not on a screen, so a reply that comes after the
// user left the solution screen still ends the sync; it frees itself when done.
#pragma once

#include "engine/scene/Node.h"

class ProblemSync : public mx::Node {
    MX_CLASS(ProblemSync, mx::Node)
public:
    // Starts the sync of the problem (the store's own dictionary); nullptr without a data layer.
    static ProblemSync* start(const mx::Dictionary& problem);
    // The sync node of the problem under the data layer, nothing sent yet.
    static ProblemSync* make(const mx::Dictionary& problem);

    void getData_Handler(const mx::Variant& parameters);
    void updateNetworkProblem();

private:
    void finish();
    mx::String label() const;
    mx::Dictionary problem_;
    int pending_links_ = 0;
};
