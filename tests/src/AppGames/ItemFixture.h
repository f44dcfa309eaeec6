// The item tests' fixture: the actor fixture with items of a template placed on the map,
// and a recorder of an event's calls.
#pragma once

#include <memory>
#include <vector>

#include "src/AppGames/Object.h"
#include "tests/src/AppGames/SpriteFixture.h"

namespace item_test {

inline constexpr const char* COIN = "src/AppGames/ObjectCoin";
inline constexpr const char* POTION = "src/AppGames/ObjectPotion";
inline constexpr const char* TRAP = "src/AppGames/ObjectTrap";
inline constexpr const char* WEAPON = "src/AppGames/Weapon";

// Each call of the event as one line: its arguments, nodes by name, the rest as text.
inline std::shared_ptr<std::vector<mx::String>> record(mx::Node* source, const char* signal) {
    auto out = std::make_shared<std::vector<mx::String>>();
    source->connect_fn(signal, nullptr, [out](const mx::Array& args) {
        mx::String line;
        for (const mx::Variant& a : args) {
            auto* n = dynamic_cast<mx::Node*>(a.to_object());
            line += (line.empty() ? "" : " ") + (n ? n->get_name() : mx::str(a));
        }
        out->push_back(line);
    });
    return out;
}

class ItemTest : public sprite_test::SpriteTest {
protected:
    // An item of a template at a cell centre (x = column, y = row), ready under the items container.
    ::Object* item(const char* tmpl, const mx::String& name, mx::Vector2 cell) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(tmpl);
        EXPECT_TRUE(packed);
        auto* o = packed ? dynamic_cast<::Object*>(packed->instance()) : nullptr;
        EXPECT_NE(o, nullptr);
        if (!o) return nullptr;
        o->set_name(name);
        o->set_position(centre(cell.x, cell.y));
        gv->objectsNodeContainer->add_child(o);
        return o;
    }
};

}  // namespace item_test
