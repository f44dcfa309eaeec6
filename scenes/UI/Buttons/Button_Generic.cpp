// The generic button's click: a scene change, or a node shown, then the parent hidden.
#include "scenes/UI/Buttons/Button_Generic.h"

#include "engine/ui/TextureButton.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

// Turns the release of the inner texture button into one action: a scene change when
// onClickGoToScene is set, otherwise the showing of the node that onClickShowNode names. Hiding
// the parent comes last and follows either case. When ready, the button draws its own plate if it
// has no picture and widens the caption if the icon is empty. captionRect_ then holds the
// caption's original place until setTexture puts it back.
MX_REGISTER_CLASS(Button_Generic)
void Button_Generic::_bind(mx::ClassBinder<Button_Generic>& b) {
    b.ready(&Button_Generic::_ready);
    b.property("label", &Button_Generic::getLabel, &Button_Generic::setLabel);
    b.property("texture", &Button_Generic::getTexture, &Button_Generic::setTexture);
    b.property("onClickShowNode", &Button_Generic::onClickShowNode);
    b.property("onClickGoToScene", &Button_Generic::onClickGoToScene);
    b.property("onClickSetModal", &Button_Generic::onClickSetModal);
    b.property("onClickDisableZoom", &Button_Generic::onClickDisableZoom);
    b.property("onClickHideParent", &Button_Generic::onClickHideParent);
    b.method("setLabel", &Button_Generic::setLabel);
    b.method("getLabel", &Button_Generic::getLabel);
    b.method("setTexture", &Button_Generic::setTexture);
    b.method("getTexture", &Button_Generic::getTexture);
    b.method("findOnClickNode", &Button_Generic::findOnClickNode);
    b.method("_on_TextureButton_button_up", &Button_Generic::_on_TextureButton_button_up);
}

void Button_Generic::_ready() {
    // A plain rounded plate when the scene gives the button no picture.
    if (auto* tb = get_node_as<mx::TextureButton>("TextureButton"); tb && !tb->get_normal_texture()) {
        // At least 8 pixels each way leaves room for the corners, the rim and some fill, even when
        // the button has no size yet.
        int w = std::max(8, int(tb->get_size().x)), h = std::max(8, int(tb->get_size().y));
        auto plate = [w, h](mx::Color fill) {
            return make_texture(w, h, [=](int x, int y) {
                // Corners are tested before the rim, or the rim would fill them. On an 8 by 8
                // plate (2, 2) is transparent, (1, 4) is rim and (4, 4) is fill.
                bool corner = (x < 3 || x >= w - 3) && (y < 3 || y >= h - 3);
                if (corner) return mx::Color(0, 0, 0, 0);
                bool rim = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
                return rim ? mx::Color(0.85, 0.88, 0.95, 1) : fill;
            });
        };
        tb->set_normal_texture(plate(mx::Color(0.18, 0.32, 0.58, 1)));
        tb->set_pressed_texture(plate(mx::Color(0.1, 0.2, 0.4, 1)));
    }
    // Without a picture the caption takes the whole width; a picture set later gives the
    // scene's place back.
    auto* label = get_node_as<mx::Control>("Label");
    if (label && child_texture(this, "TextureRect").is_nil() && get_node("TextureRect")) {
        // Saved before the label moves. On a button 200 wide the caption then starts at 4 and is
        // 192 wide, a margin of 4 on both sides; its height and vertical place stay.
        captionRect_ = label->get_rect();
        label->set_position(mx::Vector2(4, captionRect_.position.y));
        label->set_size(mx::Vector2(std::max<double>(8, get_size().x - 8), captionRect_.size.y));
    }
}

void Button_Generic::setLabel(const Variant& value) { set_child_text(this, "Label", value); }
String Button_Generic::getLabel() const { return child_text(this, "Label"); }
void Button_Generic::setTexture(const Variant& value) {
    set_child_texture(this, "TextureRect", value);
    auto* label = get_node_as<mx::Control>("Label");
    // A saved width above zero means the caption is widened now. Clearing the rectangle afterwards
    // makes later pictures leave the label alone.
    if (label && captionRect_.size.x > 0 && !child_texture(this, "TextureRect").is_nil()) {
        label->set_position(captionRect_.position);
        label->set_size(captionRect_.size);
        captionRect_ = mx::Rect2();
    }
}
Variant Button_Generic::getTexture() const { return child_texture(this, "TextureRect"); }

// Searches from near to far: under the parent, under the grandparent, then under the current
// scene. The first match wins, so a nearer node hides one with the same path further out.
mx::Node* Button_Generic::findOnClickNode() const {
    if (onClickShowNode.empty()) return nullptr;
    mx::Node* parent = get_parent();
    if (parent)
        if (mx::Node* n = parent->get_node(onClickShowNode)) return n;
    if (parent && parent->get_parent())
        if (mx::Node* n = parent->get_parent()->get_node(onClickShowNode)) return n;
    global_var* g = gv();
    mx::Node* scene = g ? g->current_scene.get() : nullptr;
    return scene ? scene->get_node(onClickShowNode) : nullptr;
}

void Button_Generic::_on_TextureButton_button_up() {
    global_var* g = gv();
    // Nil and an empty string both mean no destination. Once a destination is set, onClickShowNode
    // is not consulted, even if the global object is absent.
    bool goes = !onClickGoToScene.is_nil() && !(onClickGoToScene.is_string() && onClickGoToScene.to_string().empty());
    if (goes) {
        if (g) {
            if (onClickGoToScene.is_string()) g->goto_scene_fadeIn(onClickGoToScene.to_string());
            else g->goto_scene_deferred(onClickGoToScene, false);
        }
    } else if (mx::Node* n = findOnClickNode()) {
        // The guards are raised only after the node has been found, so a wrong path cannot leave
        // the interface modal with nothing on show.
        if (g && onClickSetModal) g->uxModalMode = true;
        if (g && onClickDisableZoom) g->uxDisableZoom = true;
        // A node's own show loads its content (the scrolling boxes); else it is made visible.
        if (n->has_method("show")) n->call("show");
        else ui_kit::set_visible(n, true);
    }
    if (onClickHideParent) ui_kit::set_visible(get_parent(), false);
}
