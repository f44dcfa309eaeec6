// The main menu: buttons, account routing and the welcome step with its replies.
#include "scenes/UI/ScreenMainMenu/ScreenMainMenu.h"

#include "engine/io/OS.h"
#include "engine/scene/SceneTree.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/AuthenticatedUser.h"
#include "src/Scene.h"
#include "src/global_var.h"
#include "src/lib/Date.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
namespace wr = web_reply;

// Turns button releases and account events into scene changes, node visibility and panel calls,
// and runs the online welcome step. Once the scene has loaded, welcomeApplication sends up to
// three requests that share one reply handler; a tag sent with the request tells the handler which
// answer it holds. Session state such as the network flags, versions, user and toolbar lives in
// global_var, which is looked up afresh on each use, while the message box, effects icon and title
// are found once in _ready and held weakly.
MX_REGISTER_CLASS(ScreenMainMenu)
void ScreenMainMenu::_bind(mx::ClassBinder<ScreenMainMenu>& b) {
    b.property("sceneToLoad_NewGame", &ScreenMainMenu::sceneToLoad_NewGame);
    b.property("sceneToLoad_LeaderBoard", &ScreenMainMenu::sceneToLoad_LeaderBoard);
    b.property("sceneToLoad_About", &ScreenMainMenu::sceneToLoad_About);
    b.property("sceneToLoad_Settings", &ScreenMainMenu::sceneToLoad_Settings);
    b.property("nodeToShow_NewGame", &ScreenMainMenu::nodeToShow_NewGame);
    b.property("nodeToShow_ContinueGame", &ScreenMainMenu::nodeToShow_ContinueGame);
    b.property("nodeToShow_LeaderBoard", &ScreenMainMenu::nodeToShow_LeaderBoard);
    b.property("nodeToShow_About", &ScreenMainMenu::nodeToShow_About);
    b.property("nodeToShow_Settings", &ScreenMainMenu::nodeToShow_Settings);
    b.property("onButtonclick_NewGame_hide", &ScreenMainMenu::onButtonclick_NewGame_hide);
    b.property("onButtonclick_ContinueGame_hide", &ScreenMainMenu::onButtonclick_ContinueGame_hide);
    b.property("onButtonclick_LeaderBoard_hide", &ScreenMainMenu::onButtonclick_LeaderBoard_hide);
    b.property("onButtonclick_About_hide", &ScreenMainMenu::onButtonclick_About_hide);
    b.property("onButtonclick_Settings_hide", &ScreenMainMenu::onButtonclick_Settings_hide);
    b.method("welcomeApplication", &ScreenMainMenu::welcomeApplication);
    // The requests name their handler by this string, so it must stay equal to the one passed to
    // wr::send and wr::post_page.
    b.method("welcomeApplication_HttpHandler", &ScreenMainMenu::welcomeApplication_HttpHandler);
    b.method("_on_NewGame_Button_button_up", &ScreenMainMenu::_on_NewGame_Button_button_up);
    b.method("_on_ContinueGame_Button_button_up", &ScreenMainMenu::_on_ContinueGame_Button_button_up);
    b.method("_on_LeaderBoard_Button_button_up", &ScreenMainMenu::_on_LeaderBoard_Button_button_up);
    b.method("_on_About_Button_button_up", &ScreenMainMenu::_on_About_Button_button_up);
    b.method("_on_Setting_Button_button_up", &ScreenMainMenu::_on_Setting_Button_button_up);
    b.method("_on_Music_Button_button_up", &ScreenMainMenu::_on_Music_Button_button_up);
    b.method("_on_Exit_Button_button_up", &ScreenMainMenu::_on_Exit_Button_button_up);
    b.method("_on_SplashScreen_gui_input", &ScreenMainMenu::_on_SplashScreen_gui_input);
    b.method("_on_Scene__on_Scene_Loaded", &ScreenMainMenu::_on_Scene__on_Scene_Loaded);
    b.method("_on_Scene__on_Scene_Show", &ScreenMainMenu::_on_Scene__on_Scene_Show);
    b.method("_on_AuthenticatedUser__on_Click", &ScreenMainMenu::_on_AuthenticatedUser__on_Click);
    b.method("_on_AuthenticatedUser__on_FriendRequest_Click", &ScreenMainMenu::_on_AuthenticatedUser__on_FriendRequest_Click);
    b.method("_on_AuthenticatedUser__on_MessageArrived_Click", &ScreenMainMenu::_on_AuthenticatedUser__on_MessageArrived_Click);
    b.method("_on_AuthenticatedUserFriends__on_Search", &ScreenMainMenu::_on_AuthenticatedUserFriends__on_Search);
    b.method("_on_AuthenticatedUserFriends__on_Update", &ScreenMainMenu::_on_AuthenticatedUserFriends__on_Update);
    b.method("_on_AuthenticatedUserFriends__on_NewMsgButton", &ScreenMainMenu::_on_AuthenticatedUserFriends__on_NewMsgButton);
    b.method("_on_AppMessages__on_NewMsgButton", &ScreenMainMenu::_on_AppMessages__on_NewMsgButton);
    b.method("_on_AuthenticatedUserFriendsView__on_NewMsgButton",
             &ScreenMainMenu::_on_AuthenticatedUserFriendsView__on_NewMsgButton);
    b.method("_on_AuthenticatedUserFriendsView__on_FriendsManage",
             &ScreenMainMenu::_on_AuthenticatedUserFriendsView__on_FriendsManage);
    b.method("_on_AuthenticatedUserSettings__on_FriendsManage", &ScreenMainMenu::_on_AuthenticatedUserSettings__on_FriendsManage);
    b.method("_on_AuthenticatedUserSearchFriends__on_Update", &ScreenMainMenu::_on_AuthenticatedUserSearchFriends__on_Update);
    b.method("_on_AuthenticatedUserFriendsView__on_CustomizeUser",
             &ScreenMainMenu::_on_AuthenticatedUserFriendsView__on_CustomizeUser);
    b.method("_on_AuthenticatedUserFriendsView__on_MessageInboxView",
             &ScreenMainMenu::_on_AuthenticatedUserFriendsView__on_MessageInboxView);
    b.method("_on_AuthenticatedUserSettings__on_MessageInboxView",
             &ScreenMainMenu::_on_AuthenticatedUserSettings__on_MessageInboxView);
    b.method("_on_AuthenticatedUserFriendsView__on_Update", &ScreenMainMenu::_on_AuthenticatedUserFriendsView__on_Update);
    b.method("_on_AuthenticatedUserSettings__on_Update", &ScreenMainMenu::_on_AuthenticatedUserSettings__on_Update);
    b.signal("_on_Input_Action", {"type", "targetType", "targetRef"});
    b.enter_tree(&ScreenMainMenu::_enter_tree);
    b.ready(&ScreenMainMenu::_ready);
}

// Paths are resolved from the tree's root, not from the menu; outside a tree the result is null.
mx::Node* ScreenMainMenu::from_root(const String& path) const {
    return get_tree() ? get_tree()->get_root()->get_node(path) : nullptr;
}

// Resolves a path below the shared interface layer, which the account panels hang under. Callers
// must expect null, since the global object, the layer or the node may be absent.
mx::Node* ScreenMainMenu::ui_node(const String& path) const {
    global_var* g = get_global_var();
    mx::Node* layer = g ? g->userInterfaceCanvasLayer.get() : nullptr;
    return layer ? layer->get_node(path) : nullptr;
}

void ScreenMainMenu::_ready() {
    msgBoxTextScrolling_ = from_root("Scene/UserInterface/UserInterfaceCanvasLayer/MsgBoxTextScrolling");
    iconEffects_ = from_root("Scene/UserInterface/UserInterfaceCanvasLayer/HSeparator/Poster/icon_GrfxEffects");
    mx::Node* title = from_root("Scene/UserInterface/UserInterfaceCanvasLayer/HSeparator/Poster/Title");
    // The shared poster title is preferred; the path below the menu itself serves only when that
    // one is not found.
    titleLabel_ = title ? title : get_node("UserInterfaceCanvasLayer/Poster/Title");
    global_var* g = get_global_var();
    if (!g) return;
    wr::set_text(titleLabel_.get(), g->APPLICATION_TITLE);
    if (mx::Node* badge = g->authenticatedUserNode.get(); badge && badge->has_method("update")) {
        // The user object is set before update and syncDataFromNetworkDB run, so both calls find
        // it in place.
        badge->set("authenticatedUser", Variant(static_cast<const mx::Object*>(g->authenticatedUser)));
        badge->call("update");
        badge->call("syncDataFromNetworkDB");
    }
}

void ScreenMainMenu::_enter_tree() {
    global_var* g = get_global_var();
    if (!g) return;
    if (mx::Node* badge = g->authenticatedUserNode.get(); badge && badge->get_node("Label") && badge->has_method("update"))
        badge->call("update");
    // Whatever was stored under this key is dropped each time the menu enters the tree, so
    // metadata from an earlier game does not carry over.
    g->sharedMemoryDictionary["GAME_METADATA"] = Dictionary();
}

void ScreenMainMenu::_on_Scene__on_Scene_Show() {
    global_var* g = get_global_var();
    // Without the global object the condition is false and the icon is hidden.
    wr::show(iconEffects_.get(), g && g->GRFX_USE_EFFECTS);
}

// ---- buttons ----------------------------------------------------------------------------

void ScreenMainMenu::button_action(const String& scene, const String& node, bool hide) {
    global_var* g = get_global_var();
    if (!scene.empty() && g)
        g->goto_scene_fadeIn(scene);
    else if (!node.empty())
        wr::show(from_root(node), true);
    if (hide) set_visible(false);
}

void ScreenMainMenu::_on_NewGame_Button_button_up() {
    // With neither target set, button_action has nothing to open, so the menu steps aside here
    // even if its hide switch is off.
    if (sceneToLoad_NewGame.empty() && nodeToShow_NewGame.empty()) set_visible(false);
    button_action(sceneToLoad_NewGame, nodeToShow_NewGame, onButtonclick_NewGame_hide);
}

void ScreenMainMenu::_on_ContinueGame_Button_button_up() {
    // This button has no scene setting. With no node to show, it hides the menu and has the global
    // object prepare the interface for play.
    if (!nodeToShow_ContinueGame.empty()) {
        wr::show(from_root(nodeToShow_ContinueGame), true);
    } else {
        set_visible(false);
        if (global_var* g = get_global_var()) g->prepareUIfor_GameStart();
    }
    // Matters only after a node was shown, as the other branch has already hidden the menu.
    if (onButtonclick_ContinueGame_hide) set_visible(false);
}

void ScreenMainMenu::_on_LeaderBoard_Button_button_up() {
    button_action(sceneToLoad_LeaderBoard, nodeToShow_LeaderBoard, onButtonclick_LeaderBoard_hide);
}
void ScreenMainMenu::_on_About_Button_button_up() {
    button_action(sceneToLoad_About, nodeToShow_About, onButtonclick_About_hide);
}
void ScreenMainMenu::_on_Setting_Button_button_up() {
    button_action(sceneToLoad_Settings, nodeToShow_Settings, onButtonclick_Settings_hide);
}

void ScreenMainMenu::_on_Music_Button_button_up() { toggleBackgroundMusic(); }

void ScreenMainMenu::toggleBackgroundMusic() {
    global_var* g = get_global_var();
    mx::Node* music = g ? g->backgroundMusic.get() : nullptr;
    if (!g) return;
    // The player node's real state decides, not AUDIO_BACKGROUND, so the flag is brought back in
    // line if the two had drifted apart. A missing node counts as not playing.
    const bool playing = music && music->has_method("is_playing") && music->call("is_playing").to_bool();
    if (!playing) {
        g->AUDIO_BACKGROUND = true;
        g->playBackgroundMusic();
    } else {
        g->AUDIO_BACKGROUND = false;
        // No null check is needed here: playing can be true only if the music node exists.
        if (music->has_method("stop")) music->call("stop");
    }
}

void ScreenMainMenu::_on_Exit_Button_button_up() {
    if (global_var* g = get_global_var()) g->exit();
}

void ScreenMainMenu::_on_SplashScreen_gui_input(const mx::InputEventRef& event) {
    global_var* g = get_global_var();
    // Reacts to the release of the left button, so pressing it or moving the pointer does not open
    // the browser.
    if (g && ui_kit::is_left_release(event)) mx::OS::shell_open(g->AUTHOR_WEBSITE);
}

// ---- account routing --------------------------------------------------------------------

void ScreenMainMenu::show_panel(const String& path) {
    mx::Node* n = ui_node(path);
    if (n && n->has_method("show")) n->call("show");
}

// The write panel's show takes the recipient's id and name, unlike the plain show that show_panel
// calls.
void ScreenMainMenu::write_to(const Variant& id, const String& name) {
    mx::Node* n = ui_node("AppMessage_Write");
    if (n && n->has_method("show")) n->call("show", id, name);
}

void ScreenMainMenu::_on_AuthenticatedUser__on_Click() {
    // The scrolling message box is hidden first so that it does not stay up together with the
    // friends panel.
    wr::show(msgBoxTextScrolling_.get(), false);
    show_panel("AuthenticatedUser/AuthenticatedUserFriendsView");
}

void ScreenMainMenu::refresh_account() {
    // The account node is refreshed before the friends view nested in it; a node that is absent or
    // has no update method is skipped.
    for (const char* path : {"AuthenticatedUser", "AuthenticatedUser/AuthenticatedUserFriendsView"}) {
        mx::Node* n = ui_node(path);
        if (n && n->has_method("update")) n->call("update");
    }
}

// ---- welcome step -----------------------------------------------------------------------

void ScreenMainMenu::welcomeApplication() {
    global_var* g = get_global_var();
    if (!g) return;
    // Nothing is sent while a required asset file is still unloaded or a download is running. The
    // step is not queued, so it must be called again once the assets are there.
    if ((g->PCK_ASSETFILE_REQUIRED && !g->PCK_ASSETS_FILE_LOADED) || g->PCK_ASSETS_FILE_NETWORK_DOWNLOADING) return;
    if (g->NETWORK_ACTIVE)
        wr::send(this, "SELECT VERSION FROM SWD_APPLICATIONS WHERE ID = %d", Array{g->APPLICATION_WEBDEFINITION_ID},
                 "welcomeApplication_HttpHandler", "GET_VERSION");
    if (!g->NETWORK_ACTIVE) return;
    // Everything from here on needs the network.
    wr::data_layer();
    // The image is fetched only when the stored last access date differs from today's, both
    // written as YYYYMMDD, so a start on that same day skips it.
    if (!g->TECH_IMAGEBROADCAST_URL.empty() && g->USERLASTDATEACCESS != Date().getDateYYYYMMDD())
        g->splashScreenImage_Http(g->TECH_IMAGEBROADCAST_URL);
    // SEND_STATS governs this record alone. It carries an empty tag, so its reply matches neither
    // tagged branch and goes straight on to the network check.
    if (g->SEND_STATS)
        wr::post_page(this, "php/SoftwareDistribution/viewApplicationField.php",
                      "FIELD=VERSION&FILTER=" + wr::form_value(g->APPLICATION_TITLE) + "&VERSION=" +
                          wr::form_value(g->VERSION) + "&DEID=" + wr::form_value(mx::str(g->authenticatedUser->userId)) +
                          "&OP=STORE",
                      "welcomeApplication_HttpHandler", Variant());
    // Sent whether or not SEND_STATS is on, since this request feeds the message box. Title and
    // user id go through form_value so that they can stand in a form body.
    wr::post_page(this, "php/SoftwareDistribution/viewUserStatListGroupByPoints.php",
                  "FILTER=" + wr::form_value(wr::filter_title()) + "&DEID=" +
                      wr::form_value(mx::str(g->authenticatedUser->userId)) + "&OP=EXPORT DATA",
                  "welcomeApplication_HttpHandler", Variant("GET_LAST_ENDED_GAMES"));
}

// Builds the text from its arguments alone. With cells 4, 8, 9 and 10 holding P1, Arena, 120 and
// X, a row becomes "X P1 scored 120 on Arena". An empty table still gives the heading.
String ScreenMainMenu::lastEndedGamesText(const Array& table, const String& login) {
    String text;
    // The hint comes before the results and appears only for a user without a login name.
    if (login.empty()) text += "Please update your user name in app settings for joining leaderboard. \n\n";
    text += "Last played battles and results:\n";
    for (const Variant& row : table) {
        Array c = row.to_array();
        // Cell 10 is the highest one read below, so a row needs at least 11 cells; shorter rows
        // are left out without stopping the list.
        if (c.size() < 11) continue;
        String player = wr::restored(c[4]);
        if (player.empty()) player = "Unknown";
        text += mx::str(c[10]) + " " + player + " scored " + mx::str(c[9]) + " on " + wr::restored(c[8]) + "\n";
    }
    return text;
}

// Receives the replies of all the welcome requests, in whatever order they arrive, so no branch
// may rely on another having run.
void ScreenMainMenu::welcomeApplication_HttpHandler(const Variant& parameters) {
    global_var* g = get_global_var();
    wr::Reply r;
    if (!wr::take(parameters, "welcomeApplication_HttpHandler", nullptr, r)) {
        // The failure line is printed; the network check below still runs.
    } else if (g && r.tag == "GET_VERSION") {
        Variant t = wr::table_of(r.body);
        // An answer that is no table, or an empty one, leaves the known site version unchanged and
        // raises no alert.
        if (t.is_array() && !t.as_array_ref().empty()) {
            const String onsite = mx::str(t.as_array_ref()[0].to_array().get(0, ""));
            // The site's answer decides only when it is a plain version number.
            if (!Scene::is_decimal_version(onsite)) {
                wr::print("welcomeApplication_HttpHandler(" + r.id + ") ignoring version '" + onsite +
                          "': not a version number");
            } else {
                // Stored even when it is not newer than the running version; the alert needs a
                // strictly higher number, so equal versions stay silent.
                g->VERSION_NEW_ONSITE = onsite;
                if (Scene::version_number(g->VERSION) < Scene::version_number(onsite))
                    g->alertWindow("Please update the application, version " + onsite + " is available.");
            }
        }
    } else if (g && r.tag == "GET_LAST_ENDED_GAMES") {
        Variant t = wr::table_of(r.body);
        // The box is held weakly and may have gone while the request was under way, so it is
        // checked again before use.
        mx::Node* box = msgBoxTextScrolling_.get();
        if (t.is_array() && box) {
            const String login = g->authenticatedUser ? mx::str(g->authenticatedUser->userLogin) : String();
            wr::set_text(box, lastEndedGamesText(t.to_array(), login));
            // The box's own show method is preferred, and plain visibility is the fallback.
            if (box->has_method("show"))
                box->call("show");
            else
                wr::show(box, true);
        }
    }
    // Reached after each reply, failed or not. welcomeApplication sends only while NETWORK_ACTIVE
    // is set, so for its replies this matters when the flag was cleared in the meantime.
    check_network_required();
}

void ScreenMainMenu::check_network_required() {
    global_var* g = get_global_var();
    mx::Node* toolbar = g ? g->toolbar.get() : nullptr;
    // Acts only if the game needs a network, none is active and the toolbar exists; without a
    // toolbar the alert is left out too.
    if (!g || !g->NETWORK_REQUIRED || g->NETWORK_ACTIVE || !toolbar) return;
    // Both ways into a game are blocked. Nothing in this class enables the buttons again.
    for (const char* b : {"Buttons/NewGame_Button", "Buttons/ContinueGame_Button"})
        if (mx::Node* n = toolbar->get_node(b); n && n->has_property("disabled")) n->set("disabled", true);
    wr::show(toolbar->get_node("Buttons/NewGame_Button/TextureRect"), false);
    g->alertWindow("The game requires an internet connection");
}
