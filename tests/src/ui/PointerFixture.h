// The pointer-input tests' fixture: the pointer test scene in a tree with global_var on the
// virtual clock, the demo scenario's map built, a viewport of the project's size, and the
// input fed through Input as a mouse would. The doubles stand for the players and for the
// plain item until their own classes land; they are registered in Screen_Position2D_test.cpp.
#pragma once

#include <gtest/gtest.h>

#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "src/AppGames/Map_support.h"
#include "src/ui/Screen_Position2D.h"
#include "tests/src/AppGames/SpriteFixture.h"

// A side that also pays for and creates what the user asks for.
class PointerPlayerDouble : public ActorPlayerDouble {
    MX_CLASS(PointerPlayerDouble, ActorPlayerDouble)
public:
    bool placementAllowed = true;
    std::vector<mx::String> created;
    bool checkCost(mx::Node* tmpl) const { return money >= map_support::prop(tmpl, "cost").to_int(); }
    bool checkCreationMapCellIn(mx::Vector2, mx::Node*) const { return placementAllowed; }
    mx::Node* createSpriteIn(const mx::Variant& cls, mx::Node* tmpl, mx::Vector2 pos) { return make(cls, tmpl, pos, "unitArmyNodeContainer"); }
    mx::Node* createObjectIn(const mx::Variant& cls, mx::Node* tmpl, mx::Vector2 pos) { return make(cls, tmpl, pos, "objectsNodeContainer"); }
    mx::Node* createMapCellIn(const mx::Variant& cls, mx::Node* tmpl, mx::Vector2 pos) { return make(cls, tmpl, pos, "mapBuildingsNodeContainer"); }

private:
    mx::Node* make(const mx::Variant& cls, mx::Node* tmpl, mx::Vector2 pos, const char* container) {
        if (!checkCost(tmpl)) return nullptr;
        mx::Node* n = map_support::instance_class(cls);
        if (!n) return nullptr;
        if (n->has_property("ownerPlayerName")) n->set("ownerPlayerName", get_name());
        if (n->has_property("ownerPlayer")) n->set("ownerPlayer", mx::Variant(this));
        n->set("position", pos);
        get_global_var()->get(container).to_object()->call("add_child", mx::Variant(n));
        money -= map_support::prop(tmpl, "cost").to_int();
        created.push_back(n->get_name());
        return n;
    }
};

// The plain item as the pointer layer uses it: flags, kind, position, selection, a strike.
class PointerItemDouble : public mx::Node2D {
    MX_CLASS(PointerItemDouble, mx::Node2D)
public:
    bool disabled = false, selectable = true, draggable = false;
    mx::String type = "Object", categoryDesc = "*";
    int64_t placeNeeds = 0, cost = 0;
    mx::Variant ownerPlayer;
    mx::Vector2 target;
    std::vector<mx::String> fired;  // "owner>target@position" of each fireTopDown
    mx::String getType() const { return type; }
    mx::String getCategoryDesc() const { return categoryDesc; }
    mx::Vector2 getPosition() const { return get_position(); }
    void setPosition(mx::Vector2 p) { set_position(p); }
    void _selectObject(const mx::Variant&) {
        auto* m = dynamic_cast<Map*>(get_global_var()->map.get());
        if (mx::Node* prev = m->userSelectedObject.get(); prev && prev != this) prev->call("_deselectObject");
        m->setUserSelectedObject(this);
    }
    void _deselectObject() { dynamic_cast<Map*>(get_global_var()->map.get())->setUserSelectedObject(nullptr); }
    void fireTopDown(mx::Node* owner, mx::Node* attacked, mx::Vector2 pos) {
        fired.push_back((owner ? owner->get_name() : mx::String("none")) + ">" +
                        (attacked ? attacked->get_name() : mx::String("none")) + "@" + mx::str(mx::Variant(pos)));
    }
};

namespace pointer_test {

inline constexpr const char* SCENE = "tests/src/ui/fixtures/PointerTest";
inline constexpr const char* ITEM = "tests/src/ui/fixtures/ItemDouble";

// The layer's events, each as "event(arg, ...)" with nodes by name.
class PointerTest : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        mx::Viewport* vp = mx::Viewport::get_singleton();
        vp->set_size(mx::Vector2(1024, 600));
        vp->set_canvas_transform(mx::Transform2D());
        mx::Input::get_singleton()->release_all();
        SpriteTest::SetUp();
        gv->VIDEO_AUTOZOOM = false;
        gv->AUDIO_EVENTS = false;
        layer = dynamic_cast<Screen_Position2D*>(gv->position2D_node.get());
        ASSERT_NE(layer, nullptr);
        session()->currentPlayer = mx::Variant(player("P1"));
        session()->map = mx::Variant(map);
        for (const char* s : {"_on_Input_Action", "_on_SelectSprite", "_on_SelectObject", "_on_SelectMapCell",
                              "_on_DeselectSprite", "_on_DeselectObject", "_on_DeselectMapCell", "_on_CreateSprite",
                              "_on_CreateObject", "_on_CreateMapCell", "_on_UserSelectedSpriteChangeLoc"}) {
            mx::String name = s;
            layer->connect_fn(name, nullptr, [this, name](const mx::Array& a) {
                mx::String line = name + "(";
                for (int i = 0; i < a.size(); ++i) {
                    mx::Object* o = a[i].to_object();
                    auto* n = dynamic_cast<mx::Node*>(o);
                    line += (i ? ", " : "") + (n ? n->get_name() : mx::str(a[i]));
                }
                events.push_back(line + ")");
            });
        }
    }
    void TearDown() override {
        mx::Input::get_singleton()->release_all();
        SpriteTest::TearDown();
    }
    const char* scene_path() const override { return SCENE; }
    PointerPlayerDouble* side(const char* name) const { return dynamic_cast<PointerPlayerDouble*>(player(name)); }

    mx::Vector2 to_screen(mx::Vector2 world) const { return layer->get_canvas_transform().xform(world); }
    // A press and release at a world point, delivered by one frame; what the frame printed.
    mx::String touch(mx::Vector2 world) {
        mx::Vector2 s = to_screen(world);
        mx::Input::get_singleton()->move_mouse(s);
        mx::Input::get_singleton()->press_mouse_button(mx::BUTTON_LEFT, s);
        mx::Input::get_singleton()->release_mouse_button(mx::BUTTON_LEFT, s);
        return frames(1);
    }
    mx::String touch_cell(double col, double row) { return touch(centre(col, row)); }
    mx::String click_screen(mx::Vector2 s) {
        mx::Input::get_singleton()->move_mouse(s);
        mx::Input::get_singleton()->press_mouse_button(mx::BUTTON_LEFT, s);
        mx::Input::get_singleton()->release_mouse_button(mx::BUTTON_LEFT, s);
        return frames(1);
    }
    // A press held past the drag threshold, moved by `by` screen pixels in steps, released.
    void drag(mx::Vector2 fromWorld, mx::Vector2 by, int steps = 4) {
        mx::Input* in = mx::Input::get_singleton();
        mx::Vector2 s = to_screen(fromWorld);
        in->move_mouse(s);
        in->press_mouse_button(mx::BUTTON_LEFT, s);
        frames(25);  // past the 300 ms after which a movement is a drag
        for (int i = 1; i <= steps; ++i) {
            in->move_mouse(s + by * (double(i) / steps));
            frames(1);
        }
        in->release_mouse_button(mx::BUTTON_LEFT, s + by);
        frames(1);
    }
    PointerItemDouble* item(const mx::String& name, mx::Vector2 cell) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(ITEM);
        auto* it = dynamic_cast<PointerItemDouble*>(packed->instance());
        it->set_name(name);
        it->set_position(centre(cell.x, cell.y));
        gv->objectsNodeContainer->add_child(it);
        return it;
    }
    mx::String joined() const {
        mx::String out;
        for (const auto& e : events) out += (out.empty() ? "" : " ") + e;
        return out;
    }

    Screen_Position2D* layer = nullptr;
    std::vector<mx::String> events;
};

}  // namespace pointer_test
