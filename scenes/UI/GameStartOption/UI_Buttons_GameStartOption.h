// `UI_Buttons_GameStartOption`: the panel that starts a game in the generic game scenes:
// one or two players on this device, host or join a network game, or continue the saved
// game of this scenario.
#pragma once

#include "engine/ui/Control.h"

class UI_Buttons_GameStartOption : public mx::Control {
    // Registered under a name of its own: the war game's start panel is the
    // `UI_Buttons_GameStartOption` of the battle scenes.
    MX_CLASS_NAMED(UI_Buttons_GameStartOption, mx::Control, "UI_Buttons_GameStartOptionGeneric")
public:
    bool startGameAfterConnection = false;
    bool setLabelOnPlayerSprite = false;
    // Mail domain of the game-server logins ("user" + user id + "@" + domain).
    mx::String gameServerMailDomain = "players.motorix.example";

    void gameLocalMode(int playerIndex);
    void gameNetworkMode(int playerIndex, int peerType);
    // The dictionary handed to the multiplayer node: the record's state with the login and
    // the game-server password. It is a copy: the password never enters the record.
    mx::Dictionary gameServerHandOver(const mx::String& playerName);

    void _on_Button_Local_button_up();
    void _on_Button_Local2_button_up();
    void _on_Button_NetworkMode_button_up();
    void _on_Button_Server_button_up() { gameNetworkMode(0, 0); }
    void _on_Button_Client_button_up() { gameNetworkMode(1, 1); }
    void _on_Button_Continue_button_up();
    void _on_Button_Exit_button_up();

private:
    void _ready();
    mx::Node* buttons() const;
    mx::Node* player(int index) const;
    void label_step();
};
