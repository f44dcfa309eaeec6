// The user settings panel: name and avatar of the local user, saved and uploaded on exit.
#include "scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_Settings.h"

#include "engine/scene/SceneTree.h"
#include "scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"

using mx::Array;
using mx::String;
using mx::Variant;
namespace wr = web_reply;

// The panel copies the local record into its widgets with fill() and compares the widgets with the
// record when the exit button is released. A difference is written to the global settings and the
// record, saved locally and then uploaded. With a network the panel stays open until the reply
// tagged UPDATE reports success; without one it closes at once. The shared state is the record in
// global_var, so an edit is visible to the rest of the program before the upload is confirmed.
MX_REGISTER_CLASS(AppAuthenticatedUser_Settings)
void AppAuthenticatedUser_Settings::_bind(mx::ClassBinder<AppAuthenticatedUser_Settings>& b) {
    b.property("aspectDataFile", &AppAuthenticatedUser_Settings::aspectDataFile);
    b.method("show", &AppAuthenticatedUser_Settings::show);
    b.method("_on_AuthenticatedUserSettings_visibility_changed",
             &AppAuthenticatedUser_Settings::_on_AuthenticatedUserSettings_visibility_changed);
    b.method("local_HttpHandler", &AppAuthenticatedUser_Settings::local_HttpHandler);
    b.method("_on_GridContainer_Panel__on_ItemGrid_item_selected",
             &AppAuthenticatedUser_Settings::_on_GridContainer_Panel__on_ItemGrid_item_selected);
    b.method("_on_Exit_Button_button_up", &AppAuthenticatedUser_Settings::_on_Exit_Button_button_up);
    b.method("_on_FriendsManage_Button_button_up", &AppAuthenticatedUser_Settings::_on_FriendsManage_Button_button_up);
    b.method("_on_MessageInbox_Button_button_up", &AppAuthenticatedUser_Settings::_on_MessageInbox_Button_button_up);
    b.signal("_on_Update");
    b.signal("_on_FriendsManage");
    b.signal("_on_MessageInboxView");
    b.ready(&AppAuthenticatedUser_Settings::_ready);
}

void AppAuthenticatedUser_Settings::_ready() {
    if (!aspectDataFile.empty()) give_grid_its_file();
}

mx::Task AppAuthenticatedUser_Settings::give_grid_its_file() {
    // The grid initialises in its first frame; the file goes to it after that.
    co_await mx::next_idle_frame();
    // The grid is looked up after the wait, not before it, so the pointer is never held across the
    // frame.
    if (mx::Node* g = grid(); g && g->has_method("setDataFile")) g->call("setDataFile", aspectDataFile);
}

Variant AppAuthenticatedUser_Settings::selected_image() const {
    mx::Node* g = grid();
    if (!g || !g->has_method("getSelectedItemIndex")) return Variant();
    const int64_t i = g->call("getSelectedItemIndex").to_int();
    Array rows = g->get("ItemListValues").to_array();
    // The index and the rows come from two separate reads of the grid, so both ends are checked,
    // and an index that fits no row counts as no selection.
    if (i < 0 || i >= rows.size()) return Variant();
    return rows[int(i)].to_array().get(0, Variant());
}

void AppAuthenticatedUser_Settings::show() {
    // The widgets are filled before the panel appears. If the visibility handler then fills them
    // again, the result is the same, since fill() just copies from the record.
    fill();
    set_visible(true);
}

void AppAuthenticatedUser_Settings::_on_AuthenticatedUserSettings_visibility_changed() {
    // Hiding changes the visibility too, and the check leaves the widgets alone in that case.
    if (is_visible()) fill();
}

void AppAuthenticatedUser_Settings::fill() {
    global_var* gv = get_global_var();
    AuthenticatedUser* u = gv ? gv->authenticatedUser : nullptr;
    if (u) {
        wr::set_text(name_box(), mx::str(u->userLogin));
        mx::Node* g = grid();
        if (g && g->has_method("getItemIndex")) {
            const int64_t i = g->call("getItemIndex", u->userGamePlayerImage, 0).to_int();
            // A negative index leaves the grid's selection as it was.
            if (i >= 0) g->call("setSelectedItemIndex", i);
        }
    }
}

void AppAuthenticatedUser_Settings::_on_GridContainer_Panel__on_ItemGrid_item_selected(int, const Variant& rowObj) {
    global_var* gv = get_global_var();
    mx::Node* g = grid();
    if (!gv || !gv->authenticatedUser || !g || !g->has_method("getGridRow_Image")) return;
    Variant image = g->call("getGridRow_Image", rowObj);
    // A pick replaces the record's texture object right away, while userGamePlayerImage keeps the
    // old value until exit. That is why the exit handler can still detect a new avatar by
    // comparing the two.
    if (auto* n = dynamic_cast<mx::Node*>(image.to_object()); n && n->has_property("texture"))
        gv->authenticatedUser->userGamePlayerImageObj = n->get("texture");
}

void AppAuthenticatedUser_Settings::_on_Exit_Button_button_up() {
    global_var* gv = get_global_var();
    AuthenticatedUser* u = gv ? gv->authenticatedUser : nullptr;
    if (!u) return;
    const String typed = wr::get_text(name_box());
    const Variant image = selected_image();
    // Three differences count: the typed name against the saved one, the record's login against
    // the saved one, and the picked avatar against the record's. With "Ann" saved and typed but
    // "Bob" in the record, the second test is true, so the record is brought back in line. A nil
    // image means no selection and is no change. The values are compared as text, so their variant
    // types don't matter.
    const bool changed = typed != gv->USERNAMELABEL || mx::str(u->userLogin) != gv->USERNAMELABEL ||
                         (!image.is_nil() && mx::str(image) != mx::str(u->userGamePlayerImage));
    // Closing without a change, or offline, just closes the panel.
    if (!changed) {
        set_visible(false);
        return;
    }
    gv->USERNAMELABEL = typed;
    u->userLogin = typed;
    if (!image.is_nil()) u->userGamePlayerImage = image;
    // The hash is taken after the login and the avatar are set, so that it describes the state
    // about to be uploaded and not the one before the edit.
    u->data_dict_lastHash = int64_t(u->get_state().hash());
    // The local save comes before the upload, so the new name is kept even if the upload fails.
    gv->save_settings();
    wr::data_layer();
    AppAuthenticatedUser::uploadUserRecord(this, u, "local_HttpHandler");
    emit_signal("_on_Update");
    // With a network, closing is left to local_HttpHandler(), which hides the panel after a
    // successful write.
    if (!wr::network_active()) set_visible(false);
}

void AppAuthenticatedUser_Settings::local_HttpHandler(const Variant& parameters) {
    wr::Reply r;
    if (!wr::take(parameters, "local_HttpHandler", this, r)) return;
    if (r.tag == "UPDATE") {
        // A failed write leaves the panel open. After a successful one listeners get _on_Update a
        // second time, the first having been emitted at exit.
        if (!wr::write_done(r, "Error updating request.")) return;
        set_visible(false);
        emit_signal("_on_Update");
    } else {
        wr::untagged(r);
    }
}
