// The record of one user: identity on the device and on the web service, name, picture
// and game statistics. It serialises itself as a state dictionary and as the encrypted
// JSON text kept in the settings file and uploaded as the user's description.
#pragma once

#include "engine/scene/Node.h"

class AuthenticatedUser : public mx::Node {
    MX_CLASS(AuthenticatedUser, mx::Node)
public:
    // The fifteen fields, in the order of the state dictionary. Numbers read back from
    // JSON come as reals.
    mx::Variant userId;
    mx::Variant userIdDB;
    mx::Variant userLogin;
    mx::Variant userCharImage;
    mx::Variant userGamePlayerName;
    mx::Variant userGamePlayerImage;
    mx::Variant userLastDateAccess;
    mx::Variant money = 0;
    mx::Variant experience = 0;
    mx::Variant points = 0;
    mx::Variant ranking = 0;
    mx::Variant gameCompleted = 0;
    mx::Variant gameLost = 0;
    mx::Variant gameRecords = 0;
    mx::Variant friendsNum = 0;

    mx::String type = "AuthenticatedUser";
    mx::Dictionary data_dict;
    int64_t data_dict_lastHash = -1;
    mx::Variant userGamePlayerImageObj;  // cached picture, never stored

    // Scenario keys of the games won, and the rows of the last friends reply.
    mx::Array USER_GAMES_COMPLETED;
    mx::Array USER_FRIENDS;
    static constexpr int USER_FRIENDS_COL_IDENTIFIER = 0;
    static constexpr int USER_FRIENDS_COL_DBUSERID = 1;
    static constexpr int USER_FRIENDS_COL_ID = 2;
    static constexpr int USER_FRIENDS_COL_USERNAME = 3;
    static constexpr int USER_FRIENDS_COL_IMAGE = 4;
    static constexpr int USER_FRIENDS_COL_DESCRIPTION = 5;

    // The key under which the hand-over to the multiplayer node carries the password.
    // set_state never copies it and toJsonString never writes it.
    inline static const mx::String USER_PWD_KEY = "userPwd";
    // Where the game-server secret is kept between runs (user only, 0600).
    inline static const mx::String GAME_SERVER_SECRET_FILE = "user://gameserver.secret";

    void _ready();
    mx::Dictionary get_state();
    void set_state(const mx::Dictionary& data);
    mx::String toJsonString();
    void set_stateJsonString(const mx::String& text);
    mx::String toString() const;
    mx::Variant getFriends() const { return mx::Variant(); }
    void spriteIsDead(const mx::Variant& sprite) {}

    // The installation's game-server password: made once (24 random letters and digits)
    // the first time it is asked for, then read back from GAME_SERVER_SECRET_FILE. Never
    // part of data_dict's stored or uploaded forms; never printed.
    mx::String getGameServerPassword();
    bool hasGameServerPassword() const;

    // Where the installation's shared-scenario secret is kept (user only, 0600).
    inline static const mx::String SHARED_SCENARIO_SECRET_FILE = "user://sharedscenario.secret";
    // The installation's proof of ownership of the scenarios and likes it shares: made and
    // kept like the game-server password, in its own file, read from it at each use; sent only inside the encrypted
    // requests that publish, like, unlike and delete. Never printed or stored elsewhere.
    mx::String getSharedScenarioSecret();
    // The secret kept in `file`: read back when it holds one, else 24 random letters and
    // digits written there first; "" when no random bytes can be had.
    static mx::String kept_secret(const mx::String& file);

    mx::String to_string() const override { return toString(); }

private:
    mx::String game_server_password_;
};
