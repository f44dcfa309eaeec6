// `AppAuthenticatedUser`: the account badge. It shows a user record (name, picture, five
// statistics) and, for the device's own user, keeps the record in step with the web
// service's user table and shows an icon while friend requests or unread messages wait.
#pragma once

#include "engine/ui/Control.h"

class AuthenticatedUser;

class AppAuthenticatedUser : public mx::Control {
    MX_CLASS(AppAuthenticatedUser, mx::Control)
public:
    // The record shown; its owner sets it before update().
    mx::WeakRef<AuthenticatedUser> authenticatedUser;
    // Look-ups answered without a row before the badge gives up on the user table.
    static constexpr int MAX_INSERT_ATTEMPTS = 3;
    int insertAttempts = 0;

    void update();
    void syncDataFromNetworkDB();
    void local_HttpHandler(const mx::Variant& parameters);
    void setUserTexture(const mx::Variant& texture);
    mx::Variant getUserTexture() const;
    void setAuthenticatedUser(const mx::Variant& user);
    mx::Variant getAuthenticatedUser() const;

    // Click handlers wired in the scene (left-button release, not a repeat).
    void _on_PlayerChar_gui_input(const mx::InputEventRef& event);
    void _on_IconMessageNotify_gui_input(const mx::InputEventRef& event);
    void _on_IconFriendRequestNotify_gui_input(const mx::InputEventRef& event);
    void _on_IconGameJoinNotify_gui_input(const mx::InputEventRef& event);

    // The write that uploads the record: name, picture and encrypted description by device id.
    static void uploadUserRecord(mx::Node* caller, AuthenticatedUser* user, const mx::String& method);

private:
    AuthenticatedUser* user() const { return authenticatedUser.get(); }
    bool is_own_user() const;
    void set_counter(const mx::String& path, const mx::Variant& value);
    void on_user_row(const mx::Array& row);
    void send_insert();
    void on_stats(const mx::Array& row);
};
