// The account badge: display, notification reads, and the synchronisation chain of the
// local user record with the user table (look-up, insert, statistics, upload).
#include "scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser.h"

#include "scenes/UI/Counter/Counter.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"
#include "src/lib/Date.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
namespace wr = web_reply;

namespace {
const char* const RANKING_PAGE = "php/SoftwareDistribution/viewUserStatListUserRanking.php";

bool is_click(const mx::InputEventRef& event) { return ui_kit::is_left_release(event); }
}  // namespace

MX_REGISTER_CLASS(AppAuthenticatedUser)
void AppAuthenticatedUser::_bind(mx::ClassBinder<AppAuthenticatedUser>& b) {
    b.property("authenticatedUser", &AppAuthenticatedUser::getAuthenticatedUser,
               &AppAuthenticatedUser::setAuthenticatedUser);
    b.property("userTexture", &AppAuthenticatedUser::getUserTexture, &AppAuthenticatedUser::setUserTexture);
    b.property("insertAttempts", &AppAuthenticatedUser::insertAttempts);
    b.method("update", &AppAuthenticatedUser::update);
    b.method("syncDataFromNetworkDB", &AppAuthenticatedUser::syncDataFromNetworkDB);
    b.method("local_HttpHandler", &AppAuthenticatedUser::local_HttpHandler);
    b.method("setUserTexture", &AppAuthenticatedUser::setUserTexture);
    b.method("getUserTexture", &AppAuthenticatedUser::getUserTexture);
    b.method("_on_PlayerChar_gui_input", &AppAuthenticatedUser::_on_PlayerChar_gui_input);
    b.method("_on_IconMessageNotify_gui_input", &AppAuthenticatedUser::_on_IconMessageNotify_gui_input);
    b.method("_on_IconFriendRequestNotify_gui_input", &AppAuthenticatedUser::_on_IconFriendRequestNotify_gui_input);
    b.method("_on_IconGameJoinNotify_gui_input", &AppAuthenticatedUser::_on_IconGameJoinNotify_gui_input);
    b.signal("_on_Click");
    b.signal("_on_MessageArrived_Click");
    b.signal("_on_FriendRequest_Click");
    b.signal("_on_GameJoinRequest_Click");
}

void AppAuthenticatedUser::setAuthenticatedUser(const Variant& v) {
    authenticatedUser = dynamic_cast<AuthenticatedUser*>(v.to_object());
}
Variant AppAuthenticatedUser::getAuthenticatedUser() const { return Variant(static_cast<const mx::Object*>(user())); }

void AppAuthenticatedUser::setUserTexture(const Variant& texture) {
    mx::Node* pic = get_node("PlayerChar");
    if (pic && !texture.is_nil() && pic->has_property("texture")) pic->set("texture", texture);
}

Variant AppAuthenticatedUser::getUserTexture() const {
    mx::Node* pic = get_node("PlayerChar");
    return pic && pic->has_property("texture") ? pic->get("texture") : Variant(String());
}

bool AppAuthenticatedUser::is_own_user() const {
    global_var* g = get_global_var();
    return user() && g && mx::str(user()->userId) == g->USERABSOLUTEID_HW;
}

void AppAuthenticatedUser::set_counter(const String& path, const Variant& value) {
    if (auto* c = get_node_as<Counter>(path)) c->setValue(value);
}

void AppAuthenticatedUser::update() {
    wr::print("AppAuthenticatedUser:update()");
    AuthenticatedUser* u = user();
    if (!u) return;
    const String login = u->userLogin.is_nil() ? String() : mx::str(u->userLogin);
    wr::set_text(get_node("Label"), login.empty() ? String("Type user name") : wr::restored(login));
    set_counter("CounterContainer/LivCounter", "Liv." + mx::str(u->experience));
    set_counter("CounterContainer/MoneyCounter", u->money);
    set_counter("CounterContainer/RankCounter", u->gameRecords);
    set_counter("Counter2mdRowContainer/GameCompletedCounter", wr::as_int(u->gameCompleted) - wr::as_int(u->gameLost));
    set_counter("Counter2mdRowContainer/FriendsCounter", u->friendsNum);
    global_var* g = get_global_var();
    if (u->userGamePlayerImageObj.is_nil() && g && !u->userGamePlayerImage.is_nil()) {
        String image = mx::str(u->userGamePlayerImage);
        // Pictures are named below the project's "assets/" folder; older records hold a full path.
        String path = image.rfind("res://", 0) == 0 ? image : "res://assets/" + image;
        Variant tex = g->loadImageFile(path);
        if (!tex.is_nil()) u->userGamePlayerImageObj = tex;
    }
    if (!u->userGamePlayerImageObj.is_nil()) setUserTexture(u->userGamePlayerImageObj);

    if (!is_own_user()) {
        wr::show(get_node("Container/IconMessageNotify"), false);
        wr::show(get_node("Container/IconFriendRequestNotify"), false);
        return;
    }
    const int64_t id = wr::as_int(u->userIdDB);
    if (wr::network_active() && id > 0) {
        wr::send(this, "SELECT ID FROM GM_USER_FRIENDS WHERE FK_FRIEND = %d AND APPROVED IS NULL", Array{id},
                 "local_HttpHandler", "GET_REQUESTS");
        wr::send(this, "SELECT ID FROM GM_MESSAGES WHERE FK_USERS_TO = %d AND STATE IS NULL", Array{id},
                 "local_HttpHandler", "GET_MESSAGES");
    }
    const int64_t hash = int64_t(u->get_state().hash());
    if (hash != u->data_dict_lastHash) {
        u->data_dict_lastHash = hash;
        syncDataFromNetworkDB();
    }
}

void AppAuthenticatedUser::syncDataFromNetworkDB() {
    wr::print("AppAuthenticatedUser:syncDataFromNetworkDB");
    wr::data_layer();
    insertAttempts = 0;
    if (user())
        wr::send(this, "SELECT ID, NAME, DESCRIPTION FROM SWD_USER WHERE IDENTIFIER = %s", Array{user()->userId},
                 "local_HttpHandler", "GET_AUTHENTICATED_USER");
}

void AppAuthenticatedUser::uploadUserRecord(mx::Node* caller, AuthenticatedUser* u, const String& method) {
    if (!u || !wr::network_active()) return;
    wr::send(caller, "UPDATE SWD_USER SET NAME = %s, IMAGE = %s, DESCRIPTION = %s WHERE IDENTIFIER = %s",
             Array{u->userLogin, u->userGamePlayerImage, u->toJsonString(), u->userId}, method, "UPDATE");
}

void AppAuthenticatedUser::send_insert() {
    AuthenticatedUser* u = user();
    if (!u || !wr::network_active()) return;
    // The service may keep answering the look-up without a row: a few inserts, then the
    // badge shows its offline state instead of asking for ever.
    if (insertAttempts >= MAX_INSERT_ATTEMPTS) {
        wr::print("local_HttpHandler(INSERT_AUTHENTICATED_USER) no user row after " + std::to_string(insertAttempts) +
                  " attempts: giving up");
        wr::show(this, false);
        return;
    }
    ++insertAttempts;
    wr::print("local_HttpHandler(INSERT_AUTHENTICATED_USER http request sent)");
    wr::send(this, "INSERT INTO SWD_USER (ID, IDENTIFIER, NAME) VALUES (ID_INSERT, %s, %s)",
             Array{u->userId, u->userLogin}, "local_HttpHandler", "INSERT_AUTHENTICATED_USER");
}

void AppAuthenticatedUser::on_user_row(const Array& row) {
    AuthenticatedUser* u = user();
    global_var* g = get_global_var();
    const String id = mx::str(row.get(0, "")), name = mx::str(row.get(1, "")), descr = mx::str(row.get(2, ""));
    if (!descr.empty()) u->set_stateJsonString(wr::restored(descr));
    u->userIdDB = id;
    if (g) g->USERNAMELABEL = wr::restored(name);
    u->userLogin = wr::restored(name);
    wr::print("local_HttpHandler(GET_AUTHENTICATED_USER has been set to " + id + ")");
    u->data_dict_lastHash = int64_t(u->get_state().hash());
    update();
    if (id != "0") {
        String filter = wr::filter_equals("DEVICE_ID", u->userId) + " " + wr::filter_title();
        wr::post_page(this, RANKING_PAGE, "OP=EXPORT DATA&page=0&FILTER=" + wr::form_value(filter), "local_HttpHandler",
                      Variant("GET_AUTHENTICATED_USER_STATS"));
        return;
    }
    wr::print("local_HttpHandler(DELETE_AUTHENTICATED_USER having id=0 http request sent)");
    wr::send(this, "DELETE FROM SWD_USER WHERE IDENTIFIER = %s", Array{u->userId}, "local_HttpHandler", "UPDATE");
    send_insert();
}

void AppAuthenticatedUser::on_stats(const Array& row) {
    AuthenticatedUser* u = user();
    global_var* g = get_global_var();
    u->money = 0;
    const int64_t points = wr::as_int(row.get(3, ""));
    u->points = points;
    u->experience = points / 5000;
    u->ranking = wr::as_int(row.get(6, ""));
    u->gameCompleted = wr::as_int(row.get(2, ""));
    u->gameLost = wr::as_int(row.get(4, ""));
    u->gameRecords = wr::as_int(row.get(5, ""));
    u->userLastDateAccess = Date().getDateYYYYMMDD();
    wr::print("local_HttpHandler(GET_AUTHENTICATED_USER_STATS");
    u->data_dict_lastHash = int64_t(u->get_state().hash());
    if (g) g->save_settings();
    uploadUserRecord(this, u, "local_HttpHandler");
    update();
}

void AppAuthenticatedUser::local_HttpHandler(const Variant& parameters) {
    wr::Reply r;
    if (!wr::take(parameters, "local_HttpHandler", this, r)) return;
    AuthenticatedUser* u = user();
    if (!u) return;
    if (r.tag == "GET_AUTHENTICATED_USER") {
        wr::print("local_HttpHandler(GET_AUTHENTICATED_USER)");
        Variant t = wr::table_of(r.body);
        Array table = t.is_array() ? t.to_array() : Array();
        if (!table.empty() && table[0].to_array().size() >= 2)
            on_user_row(table[0].to_array());
        else
            send_insert();
    } else if (r.tag == "INSERT_AUTHENTICATED_USER") {
        wr::print("local_HttpHandler(INSERT_AUTHENTICATED_USER) now ask again for GET_AUTHENTICATED_USER");
        wr::send(this, "SELECT ID, NAME, DESCRIPTION FROM SWD_USER WHERE IDENTIFIER = %s", Array{u->userId},
                 "local_HttpHandler", "GET_AUTHENTICATED_USER");
    } else if (r.tag == "GET_AUTHENTICATED_USER_STATS") {
        Variant t = wr::table_of(r.body);
        if (t.is_array() && !t.as_array_ref().empty() && t.as_array_ref()[0].to_array().size() >= 7)
            on_stats(t.as_array_ref()[0].to_array());
    } else if (r.tag == "GET_REQUESTS" || r.tag == "GET_MESSAGES") {
        Variant t = wr::table_of(r.body);
        if (t.is_array() && !t.as_array_ref().empty() && !wr::restored(t.as_array_ref()[0].to_array().get(0, "")).empty())
            wr::show(get_node(r.tag == "GET_REQUESTS" ? "Container/IconFriendRequestNotify" : "Container/IconMessageNotify"),
                     true);
    } else if (r.tag == "UPDATE") {
        wr::write_done(r, "Error updating request.", "AppAuthenticatedUser - ");
    } else {
        wr::untagged(r);
    }
}

// ---- clicks -----------------------------------------------------------------------------

void AppAuthenticatedUser::_on_PlayerChar_gui_input(const mx::InputEventRef& event) {
    if (is_click(event)) emit_signal("_on_Click");
}

void AppAuthenticatedUser::_on_IconMessageNotify_gui_input(const mx::InputEventRef& event) {
    if (!is_click(event)) return;
    wr::show(get_node("Container/IconMessageNotify"), false);
    emit_signal("_on_MessageArrived_Click");
}

void AppAuthenticatedUser::_on_IconFriendRequestNotify_gui_input(const mx::InputEventRef& event) {
    if (!is_click(event)) return;
    wr::show(get_node("Container/IconFriendRequestNotify"), false);
    emit_signal("_on_FriendRequest_Click");
}

void AppAuthenticatedUser::_on_IconGameJoinNotify_gui_input(const mx::InputEventRef& event) {
    if (!is_click(event)) return;
    wr::show(get_node("Container/IconGameJoinNotify"), false);
    emit_signal("_on_GameJoinRequest_Click");
}
