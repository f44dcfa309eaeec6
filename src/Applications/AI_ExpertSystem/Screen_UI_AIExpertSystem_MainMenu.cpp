// Cogitarium's main menu: the store, the greeting and its replies, the buttons.
#include "src/Applications/AI_ExpertSystem/Screen_UI_AIExpertSystem_MainMenu.h"

#include "engine/core/Json.h"
#include "engine/core/Print.h"
#include "engine/scene/SceneTree.h"
#include "scenes/UI/MsgBox/InputMsgBox.h"
#include "scenes/UI/ScreenMainMenu/ScreenMainMenu.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/Applications/AI_ExpertSystem/ProblemStore.h"
#include "src/AuthenticatedUser.h"
#include "src/Scene.h"
#include "src/global_var.h"
#include "src/lib/Date.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
namespace ps = problem_store;

// Loads the problem store, shares it with the other screens and writes it back on exit or when the
// menu is freed. The first scene load starts the greeting, whose version and statistics requests
// both answer to one handler that tells them apart by tag. The buttons change scene, toggle the
// music or quit, and a confirmed message box starts the asset pack download.
MX_REGISTER_CLASS(Screen_UI_AIExpertSystem_MainMenu)
void Screen_UI_AIExpertSystem_MainMenu::_bind(mx::ClassBinder<Screen_UI_AIExpertSystem_MainMenu>& b) {
    b.property("sceneToLoad_Problems", &Screen_UI_AIExpertSystem_MainMenu::sceneToLoad_Problems);
    b.property("sceneToLoad_About", &Screen_UI_AIExpertSystem_MainMenu::sceneToLoad_About);
    b.property("sceneToLoad_Settings", &Screen_UI_AIExpertSystem_MainMenu::sceneToLoad_Settings);
    b.property("userDataModelFileName", &Screen_UI_AIExpertSystem_MainMenu::userDataModelFileName);
    b.method("welcomeApplication", &Screen_UI_AIExpertSystem_MainMenu::welcomeApplication);
    // The requests name their handler as text, so this string must stay equal to the one passed in
    // welcomeApplication.
    b.method("welcomeApplication_HttpHandler", &Screen_UI_AIExpertSystem_MainMenu::welcomeApplication_HttpHandler);
    b.method("_on_Scene__on_Scene_Loaded", &Screen_UI_AIExpertSystem_MainMenu::_on_Scene__on_Scene_Loaded);
    b.method("_on_NewGame_Button_button_up", &Screen_UI_AIExpertSystem_MainMenu::_on_NewGame_Button_button_up);
    b.method("_on_About_Button_button_up", &Screen_UI_AIExpertSystem_MainMenu::_on_About_Button_button_up);
    b.method("_on_Setting_Button_button_up", &Screen_UI_AIExpertSystem_MainMenu::_on_Setting_Button_button_up);
    b.method("_on_Music_Button_button_up", &Screen_UI_AIExpertSystem_MainMenu::_on_Music_Button_button_up);
    b.method("_on_Exit_Button_button_up", &Screen_UI_AIExpertSystem_MainMenu::_on_Exit_Button_button_up);
    b.method("_on_InputMsgBox_YesNo__on_InputSelected",
             &Screen_UI_AIExpertSystem_MainMenu::_on_InputMsgBox_YesNo__on_InputSelected);
    b.method("writeStore", &Screen_UI_AIExpertSystem_MainMenu::writeStore);
    b.ready(&Screen_UI_AIExpertSystem_MainMenu::_ready);
}

void Screen_UI_AIExpertSystem_MainMenu::_ready() {
    store_ = ps::load(userDataModelFileName);
    // The dictionary is shared, not handed over: edits made through the problem store reach
    // store_, which is what writeStore saves. Replacing store_ later without calling set_store
    // again would break that link.
    ps::set_store(store_);
    mx::print_line("AI ExpertSystem:userDataModel:\n" + mx::JSON::print(store_));
}

void Screen_UI_AIExpertSystem_MainMenu::_predelete() {
    // The program ends (window closed, quit, the last scene gone back) or the menu's scene
    // is freed: what is in memory is not lost. Only what this object holds is used here.
    writeStore();
    mx::Control::_predelete();
}

// The result is for callers that want it; the exit button and _predelete go on whether or not the
// write succeeded.
bool Screen_UI_AIExpertSystem_MainMenu::writeStore() { return ps::write(userDataModelFileName, store_); }

void Screen_UI_AIExpertSystem_MainMenu::go(const String& scene) {
    global_var* g = get_global_var();
    // The scene paths default to "", so a button whose path was not set does nothing.
    if (g && !scene.empty()) g->goto_scene_fadeIn(scene);
}

// ---- greeting ---------------------------------------------------------------------------

void Screen_UI_AIExpertSystem_MainMenu::_on_Scene__on_Scene_Loaded() {
    // The loaded event can come again when the user returns to the menu; the flag keeps this
    // handler from greeting twice. welcomeApplication has no such guard itself and repeats its
    // requests if called directly.
    if (greeted_) return;
    greeted_ = true;
    welcomeApplication();
}

void Screen_UI_AIExpertSystem_MainMenu::welcomeApplication() {
    global_var* g = get_global_var();
    Lib_network_DataLayer* net = get_network_DataLayer();
    if (!g || !net || g->PCK_ASSETS_FILE_NETWORK_DOWNLOADING) return;
    if (g->NETWORK_ACTIVE) {
        // getOperation is given no address, so the layer has to be pointed at the site first.
        net->init(g->TECH_WEBSITE);
        // The tag "GET_VERSION" is what the handler looks for to read the reply as a version
        // table.
        net->getOperation("getApplicationVersion", Array{g->APPLICATION_WEBDEFINITION_ID}, this,
                          "welcomeApplication_HttpHandler", Array{"GET_VERSION"});
    }
    if (!g->NETWORK_ACTIVE) return;
    // The dates are compared for inequality, not order, so a stored date later than today also
    // counts as another day.
    if (!g->TECH_IMAGEBROADCAST_URL.empty() && g->USERLASTDATEACCESS != Date().getDateYYYYMMDD())
        g->splashScreenImage_Http(g->TECH_IMAGEBROADCAST_URL);
    if (g->SEND_STATS) {
        // With nobody signed in the user field is sent empty, and the statistics request still
        // goes out.
        const String user = g->authenticatedUser ? mx::str(g->authenticatedUser->userId) : String();
        net->init(g->TECH_WEBSITE);
        // The values are encoded one by one, so a space or "&" in the title cannot split the
        // query. The empty array leaves this request without a tag.
        net->getRemotePage(g->TECH_WEBSITE + "/php/SoftwareDistribution/viewApplicationField.php",
                           "FIELD=VERSION&FILTER=" + Lib_network_DataLayer::urlEncode(g->APPLICATION_TITLE) +
                               "&VERSION=" + Lib_network_DataLayer::urlEncode(g->VERSION) +
                               "&DEID=" + Lib_network_DataLayer::urlEncode(user) + "&OP=STORE",
                           this, "welcomeApplication_HttpHandler", Array());
    }
}

void Screen_UI_AIExpertSystem_MainMenu::welcomeApplication_HttpHandler(const Variant& parameters) {
    global_var* g = get_global_var();
    web_reply::Reply r;
    if (!web_reply::take(parameters, "welcomeApplication_HttpHandler", nullptr, r)) {
        // The failure line is printed; the network check below still runs.
    } else if (r.tag.empty()) {
        // An untagged reply belongs to the statistics request and needs no more than a log line.
        mx::print_line("welcomeApplication_HttpHandler(" + r.id + ") SUCCESS");
    } else if (g && r.tag == "GET_VERSION") {
        const Variant table = web_reply::table_of(r.body);
        // A table that is missing, empty or does not start with a row is passed over silently, and
        // VERSION_NEW_ONSITE keeps its value.
        if (table.is_array() && !table.as_array_ref().empty() && table.as_array_ref()[0].is_array()) {
            const String onsite = mx::str(table.as_array_ref()[0].as_array_ref().get(0, ""));
            // The text is tested before it is stored or compared, so an unexpected reply neither
            // replaces the known version nor opens the update window.
            if (!Scene::is_decimal_version(onsite)) {
                mx::print_line("welcomeApplication_HttpHandler(" + r.id + ") ignoring version '" + onsite +
                               "': not a version number");
            } else {
                g->VERSION_NEW_ONSITE = onsite;
                mx::print_line("welcomeApplication_HttpHandler: ACTUAL VERSION=" + onsite);
                // The comparison is strict: a local 1.2 against 1.3 on the site opens the window,
                // while equal versions or a newer local one do not.
                if (Scene::version_number(g->VERSION) < Scene::version_number(onsite))
                    g->alertWindow("Please update the application, version " + onsite + " is available.");
            }
        }
    }
    check_network_required();
}

void Screen_UI_AIExpertSystem_MainMenu::check_network_required() {
    global_var* g = get_global_var();
    // Goes on only when the network is both required and inactive.
    if (!g || !g->NETWORK_REQUIRED || g->NETWORK_ACTIVE) return;
    if (mx::Node* toolbar = g->toolbar.get()) {
        // The toolbar and its nodes are looked up by path and may be absent; the warning below is
        // shown in either case.
        if (mx::Node* b = toolbar->get_node("Buttons/NewGame_Button"); b && b->has_property("disabled"))
            b->set("disabled", true);
        if (mx::Node* pic = toolbar->get_node("Buttons/NewGame_Button/TextureRect")) pic->set("visible", false);
    }
    g->alertWindow("The game requires an internet connection");
}

// ---- buttons ----------------------------------------------------------------------------

void Screen_UI_AIExpertSystem_MainMenu::_on_Music_Button_button_up() {
    ScreenMainMenu::toggleBackgroundMusic();
    // Saved at each press, so the choice does not depend on how the program ends.
    if (global_var* g = get_global_var()) g->save_settings();
}

void Screen_UI_AIExpertSystem_MainMenu::_on_Exit_Button_button_up() {
    // The store is written before the exit is requested. If the menu is then freed, _predelete
    // writes the same store_ once more, which changes nothing unless it was edited in between.
    writeStore();
    if (global_var* g = get_global_var()) g->exit();
}

void Screen_UI_AIExpertSystem_MainMenu::_on_InputMsgBox_YesNo__on_InputSelected(int index) {
    global_var* g = get_global_var();
    // This tests for yes explicitly, so no or any other index leaves everything as it is.
    if (!g || index != InputMsgBox::INPUT_YES) return;
    // Only the pack question is answered here: a pack that is needed, missing and not on its way.
    if (!g->PCK_ASSETFILE_REQUIRED || g->PCK_ASSETS_FILE_LOADED || g->PCK_ASSETS_FILE_NETWORK_DOWNLOADING) return;
    auto* root = dynamic_cast<Scene*>(g->current_scene.get());
    // The download belongs to the Scene class, so another kind of current scene ends here, before
    // the progress bar is made visible for a download that would not start.
    if (!root) return;
    if (mx::Node* bar = g->progress_bar.get()) bar->set("visible", true);
    root->downloadPckAssetsFile_Http(g->TECH_WEBSITE + "/packages/Bellatrox/" + g->PCK_ASSETS_FILE);
}
