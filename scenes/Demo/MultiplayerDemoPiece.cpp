// The demo piece; see MultiplayerDemoPiece.h.
#include "scenes/Demo/MultiplayerDemoPiece.h"

#include "src/global_var.h"

// Turns the piece's position into a dictionary and back, so that a move made on one peer can be
// shown on another: step shifts the node and hands its state to the network node, and set_state
// applies a state that has arrived.
MX_REGISTER_CLASS(MultiplayerDemoPiece)

void MultiplayerDemoPiece::_bind(mx::ClassBinder<MultiplayerDemoPiece>& b) {
    b.property("color", &MultiplayerDemoPiece::color);
    b.property("ownerPlayerName", &MultiplayerDemoPiece::ownerPlayerName);
    b.property("moves", &MultiplayerDemoPiece::moves);
    b.method("get_state", &MultiplayerDemoPiece::get_state);
    b.method("set_state", &MultiplayerDemoPiece::set_state);
    b.method("step", &MultiplayerDemoPiece::step);
}

mx::Dictionary MultiplayerDemoPiece::get_state() {
    data_dict["filename"] = get_filename();
    data_dict["name"] = get_name();
    data_dict["type"] = "Object";
    data_dict["parent"] = get_parent() ? mx::String(get_parent()->get_path()) : mx::String();
    data_dict["ownerPlayerName"] = ownerPlayerName;
    data_dict["_x"] = get_position().x;
    data_dict["_y"] = get_position().y;
    return data_dict;
}

void MultiplayerDemoPiece::set_state(const mx::Dictionary& state) {
    // Both coordinates must be numbers, or the piece stays where it is; the count below goes up
    // either way.
    if (state.get("_x", mx::Variant()).is_num() && state.get("_y", mx::Variant()).is_num())
        set_position(mx::Vector2(state["_x"].to_real(), state["_y"].to_real()));
    ++moves;
}

void MultiplayerDemoPiece::step() {
    set_position(get_position() + mx::Vector2(64, 0));
    global_var* g = get_global_var();
    mx::Node* net = g ? g->networkMultiplayer.get() : nullptr;
    // The state is taken after the move, so it carries the new place: a step from x 100 sends an
    // _x of 164. Without a network node the piece still moves, but only here.
    if (net) net->call("update_network_node_info", mx::String(get_path()), get_state());
}

void MultiplayerDemoPiece::_draw() {
    draw_circle(mx::Vector2(), 26, mx::Color(0, 0, 0, 1));
    draw_circle(mx::Vector2(), 22, color);
}
