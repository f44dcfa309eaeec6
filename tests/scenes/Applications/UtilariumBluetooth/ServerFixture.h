// The monitor's scene with the application's network queue pointed at the local stand-in of
// the web service (its database back to the fixture for each test), for the tests of server
// mode: alerts, e-mails and the rows on the message bus.
#pragma once

#include <chrono>
#include <thread>
#include <vector>

#include "src/lib/Lib_network_DataLayer.h"
#include "tests/scenes/Applications/UtilariumBluetooth/MonitorFixture.h"
#include "tests/support/ServiceTree.h"

namespace monitor_test {

inline const mx::String EMAIL_PATH = "/php/includes/emailService.php";

class MonitorServerTest : public MonitorTest {
protected:
    mx::test::TestWebService& service() { return mx::test::web_service(); }

    // A run whose status node, data layer and e-mail service reach the stand-in.
    void open_served(const Setup& setup = {}, Plugin plugin = STATION, bool with_mqtt = false) {
        ASSERT_TRUE(service().reset());
        open([this, setup](MainScene& m) {
            net = new Lib_network_DataLayer();
            net->set_name("network_DataLayer");
            net->stall_timeout_sec = 20;
            tree->get_root()->add_child(net);
            gv->TECH_WEBSITE = service().site();
            scene->get_node("NetworkDB")->set("internetSite", mx::String(service().site()));
            if (setup) setup(m);
        }, plugin, with_mqtt);
    }
    // Frames until the network queue is idle, and a few more for what its replies start.
    bool settle(double seconds = 20) {
        auto idle = [this] { return net->queue.empty() && !net->downloading; };
        bool ok = mx::test::run_until(*tree, idle, seconds);
        frames(2);
        return ok && mx::test::run_until(*tree, idle, seconds);
    }
    // Advances the virtual clock a second a frame, letting the queue keep up. The replies are
    // waited for in frames that leave the clock alone: however slow they come, the run lasts
    // the seconds asked for, and the station is polled as often.
    void run_seconds(int seconds, const std::function<void()>& each = {}) {
        for (int i = 0; i < seconds; ++i) {
            tree->step_frames(1, 1.0);
            if (!net->queue.empty() || net->downloading) {
                drain();
                tree->step_frames(2, 0.0);
                drain();
            }
            if (each) each();
        }
    }
    // Frames of no virtual time until the network queue is idle, for at most `seconds` of real time.
    bool drain(double seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!net->queue.empty() || net->downloading) {
            if (std::chrono::steady_clock::now() > until) return false;
            tree->step_frames(1, 0.0);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    // E-mail forms the stand-in received, oldest first.
    std::vector<mx::Dictionary> emails() {
        std::vector<mx::Dictionary> out;
        for (const mx::Dictionary& r : service().requests())
            if (r["path"].to_string() == EMAIL_PATH) out.push_back(r["form"].to_dictionary());
        return out;
    }
    // Server mode on the station with e-mail alerts to `address` and the power service on.
    void serve_with_alerts(const mx::String& address = "ops@example.org") {
        connect_station();
        ui<mx::LineEdit>("EmailTextLine")->set_text(address);
        tick("EmailAlert", true);
        tick("PowerServiceActive", true);
        monitor->_on_ServerModeButton_button_up();
    }

    Lib_network_DataLayer* net = nullptr;
};

}  // namespace monitor_test
