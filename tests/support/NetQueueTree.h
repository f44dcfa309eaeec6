// A tree with the application's network queue, for tests of what sends through it:
// global_var and the queue under the root, named as the services look them up.
// Header-only: the support library does not link the application's libraries.
#pragma once

#include "engine/scene/SceneTree.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_DataLayer.h"
#include "tests/support/TestWebServer.h"

namespace mx::test {

struct NetQueueTree {
    SceneTree tree;
    global_var* gv = nullptr;
    Lib_network_DataLayer* net = nullptr;

    // A transfer that stalls gives up after twenty seconds; tests of stalls set their own limit.
    void add_network_queue() {
        gv = new global_var();
        gv->set_name("global_var");
        tree.get_root()->add_child(gv);
        net = new Lib_network_DataLayer();
        net->set_name("network_DataLayer");
        net->stall_timeout_sec = 20;
        tree.get_root()->add_child(net);
    }
    // Runs frames until nothing is queued or downloading; false after `seconds`.
    bool idle(double seconds = 30) {
        return run_until(tree, [this] { return net->queue.empty() && !net->downloading; }, seconds);
    }
};

}  // namespace mx::test
