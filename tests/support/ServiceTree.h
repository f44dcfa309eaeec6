// A tree for the screen tests: global_var and the network queue under the root, pointed at
// the local stand-in of the web service (one per test program, its database put back to
// the fixture for every test), a user-interface layer to put screens on, and the local user
// set to one of the fixture's users. Header-only, like NetQueueTree.
#pragma once

#include <gtest/gtest.h>

#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "src/AuthenticatedUser.h"
#include "tests/support/NetQueueTree.h"
#include "tests/support/TestWebService.h"

namespace mx::test {

// The stand-in shared by a test program's tests; started on first use.
inline TestWebService& web_service() {
    static TestWebService service;
    if (!service.running()) {
        EXPECT_TRUE(service.start());
    }
    return service;
}

struct ServiceTree : NetQueueTree {
    Control* ui = nullptr;  // stands for the user-interface layer
    Label* msg_label = nullptr;

    void add_service_tree() {
        ASSERT_TRUE(web_service().reset());
        add_network_queue();
        gv->TECH_WEBSITE = web_service().site();
        gv->setApplicationTitle("Motorix");
        ui = new Control();
        ui->set_name("UserInterfaceCanvasLayer");
        tree.get_root()->add_child(ui);
        gv->userInterfaceCanvasLayer = ui;
        // The message box that alertWindow fills.
        auto* box = new Control();
        box->set_name("MsgBox");
        box->set_visible(false);
        ui->add_child(box);
        msg_label = new Label();
        msg_label->set_name("Label");
        box->add_child(msg_label);
        gv->msgBox = box;
    }
    // The local user: device id `identifier`, web-service id `id_db` ("" for none), name.
    void be_user(const String& identifier, const String& id_db, const String& name) {
        gv->USERABSOLUTEID_HW = identifier;
        gv->USERNAMELABEL = name;
        AuthenticatedUser* u = gv->authenticatedUser;
        u->userId = identifier;
        u->userIdDB = id_db;
        u->userLogin = name;
    }
    // The stand-in's network address replaced by a port where nothing listens.
    void go_unreachable() { gv->TECH_WEBSITE = "http://127.0.0.1:" + std::to_string(closed_port()); }
    String alert_text() const { return msg_label->get_text(); }
    // Runs frames until the queue is idle and a few frames more (deferred steps).
    bool settle(double seconds = 20) {
        bool ok = idle(seconds);
        tree.step_frames(2);
        return ok && idle(seconds);
    }
    TestWebService& service() { return web_service(); }
};

}  // namespace mx::test
