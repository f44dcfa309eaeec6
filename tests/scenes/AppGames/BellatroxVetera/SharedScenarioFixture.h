// The battle list, the battle scene in editor mode and the shared-scenario list on a headless
// tree with the network queue pointed at the local stand-in of the web service (its database
// put back to the fixture for every test), the local user Ann of the fixture (device
// "dev-ann", installation secret of the fixture's seed rows) in a fresh per-user directory.
#pragma once

#include <gtest/gtest.h>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "scenes/UI/List/List.h"
#include "src/AppGames/Bellatrox/UI_Toolbar_Editor.h"
#include "src/AuthenticatedUser.h"
#include "src/lib/Lib_network_DataLayer.h"
#include "tests/scenes/UI/WidgetFixture.h"
#include "tests/support/ServiceTree.h"
#include "tests/support/TestEnv.h"

namespace ui_test {

inline const mx::String LIST_SCENE = "scenes/AppGames/BellatroxVetera/Scene_UI_ListBattles";
inline const mx::String SHARED_SCENE = "scenes/AppGames/BellatroxVetera/Scene_UI_ListBattlesUserCustomized";
inline const mx::String BATTLE_SCENE = "scenes/AppGames/BellatroxVetera/Scene_Level_Battle_Template";
inline const mx::String UI = "UserInterface/UserInterfaceCanvasLayer/";
inline const mx::String BUTTONS = UI + "HSeparator/Bottom/ButtonToolbar/Buttons/";
inline const std::string ANN_SECRET = "ann-installation-secret-0001";

class SharedScenarioTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        mx::Viewport::get_singleton()->set_size(mx::Vector2(1024, 600));
        ASSERT_TRUE(service().reset());
        net_ = new Lib_network_DataLayer();
        net_->set_name("network_DataLayer");
        net_->stall_timeout_sec = 20;
        root()->add_child(net_);
        gv_->TECH_WEBSITE = service().site();
        net_->init(gv_->TECH_WEBSITE);
        gv_->setApplicationTitle("Motorix");
        gv_->OS_DEVICE = "Linux";
        gv_->OS_RESOLUTION = "1024x600";
        gv_->USERABSOLUTEID_HW = "dev-ann";
        gv_->authenticatedUser->userId = "dev-ann";
        gv_->authenticatedUser->userIdDB = "1";
        user_ = mx::test::make_temp_dir("sharedscen");
        mx::Paths::set_user_dir(user_);
        be_installation(ANN_SECRET);
        game_ = load<mx::Node>("scenes/UI/Buttons/ImageBox");
        gv_->current_scene = game_;
    }
    mx::test::TestWebService& service() { return mx::test::web_service(); }
    // The installation's secret file holds `secret` ("" removes it: a new one is made).
    void be_installation(const std::string& secret) {
        const std::string file = user_ + "/sharedscenario.secret";
        if (secret.empty()) std::remove(file.c_str());
        else mx::test::write_file(file, secret);
    }
    // Frames until the queue is idle, then a few more for deferred steps.
    bool settle(double seconds = 20) {
        bool ok = mx::test::run_until(*tree_, [this] { return net_->queue.empty() && !net_->downloading; }, seconds);
        frames(3);
        return ok;
    }
    mx::Node* open(const mx::String& scene) {
        gv_->goto_scene_deferred(scene, false);
        frames(2);
        settle();
        return gv_->current_scene.get();
    }
    mx::Node* button(mx::Node* scene, const char* name) const { return scene->get_node(BUTTONS + name); }
    bool shown(mx::Node* scene, const char* name) const { return button(scene, name)->get("visible").to_bool(); }
    void press_button(mx::Node* scene, const char* name) {
        click(scene->get_node(BUTTONS + name + "/TextureButton"));
        settle();
    }
    mx::String alert_text() {
        mx::Node* box = gv_->msgBox.get();
        mx::Node* label = box ? box->get_node("Label") : nullptr;
        return label ? mx::str(label->get("text")) : mx::String();
    }
    mx::Dictionary content() {
        const mx::Variant meta = gv_->sharedMemoryDictionary.get("GAME_METADATA");
        return meta.is_dictionary() ? meta.to_dictionary().get("Content").to_dictionary() : mx::Dictionary();
    }
    std::string user_file(const std::string& name) const { return user_ + "/" + name; }
    bool user_file_exists(const std::string& name) const { return mx::FileAccess::file_exists(mx::String(user_file(name))); }

    mx::test::PathsGuard paths_;
    std::string user_;
    mx::Node* game_ = nullptr;
    Lib_network_DataLayer* net_ = nullptr;
};

}  // namespace ui_test
