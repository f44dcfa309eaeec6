// The multiplayer demo's director: hosts as red (or, in MultiplayerDemoJoin, joins
// 127.0.0.1 as blue), moves its own piece when the other side is there, and shows what
// arrives; the host list lists today's hosts. Headless runs end by themselves once the
// exchange is over: the client after the host's move has reached it, the host after the
// client has left, each once its host list has answered (within `waitLimitMs` of real time
// in any case).
#pragma once

#include <chrono>

#include "engine/scene/Node.h"

class MultiplayerDemo : public mx::Node {
    MX_CLASS(MultiplayerDemo, mx::Node)
public:
    mx::String role = "host";  // "host" or "join"
    mx::String side = "Red";
    mx::String otherPiece = "BluePiece";
    int64_t waitLimitMs = 30000;

    void _on_Scene_Loaded();
    void _on_NetworkMultiplayer_notify_player_connected(const mx::Variant& id, const mx::String& name);
    void _on_NetworkMultiplayer_notify_player_disconnected(const mx::Variant& id, const mx::String& name);
    void _on_NetworkMultiplayer_notify_node_changes(const mx::Variant& id, const mx::String& path, const mx::Dictionary& info);

private:
    void _process(double delta);
    void log(const mx::String& line);
    void finish_in(int frames);
    void refresh_host_list();
    int hosts_listed() const;
    mx::Node* piece(const mx::String& name) const;
    mx::Node* multiplayer() const;

    bool moved_ = false;
    bool joined_ = false;
    int quit_in_ = -1;
    int finish_frames_ = 0;
    int64_t finish_at_ = -1;  // ms after the start when the exchange was over
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};
