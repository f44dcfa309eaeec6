// The inventory bar on its scene: adding and removing items, selection by click with the
// cursor, the guards, dead items, and the picture of the slots.
#include <gtest/gtest.h>

#include "engine/canvas/Node2D.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "scenes/UI/Inventory/InventoryHorizontal.h"
#include "scenes/UI/Inventory/InventorySlot.h"
#include "tests/scenes/UI/WidgetFixture.h"

using mx::Variant;
using mx::Vector2;

// An item with a picture and a scale.
class InventoryItemDouble : public mx::Node2D {
    MX_CLASS(InventoryItemDouble, mx::Node2D)
public:
    mx::Ref<mx::Texture> picture;
    mx::Variant getImage() const { return Variant(std::static_pointer_cast<mx::Object>(picture)); }
};
MX_REGISTER_CLASS(InventoryItemDouble)
void InventoryItemDouble::_bind(mx::ClassBinder<InventoryItemDouble>& b) {
    b.method("getImage", &InventoryItemDouble::getImage);
}

namespace {

class Inventory : public ui_test::WidgetTest {
protected:
    InventoryHorizontal* bar() {
        auto* b = instance<InventoryHorizontal>("scenes/UI/Inventory/InventoryHorizontal", Vector2(20, 200));
        frames();
        return b;
    }
    InventoryItemDouble* item(const mx::String& name, mx::Color colour) {
        auto* it = new InventoryItemDouble();
        it->set_name(name);
        auto img = mx::Image::create_image(16, 16, mx::Image::FORMAT_RGBA8);
        img->fill(colour);
        it->picture = mx::ImageTexture::from_image(img, 0);
        it->set_scale(Vector2(2, 2));
        tree_->get_root()->add_child(it);
        it->set_visible(false);
        return it;
    }
    static mx::Node* cursor(InventoryHorizontal* b) { return b->find_node("Cursor", true, false); }
    // The centre of slot i (48 wide, 4 apart, the row 2 pixels in).
    static Vector2 slotAt(int i) { return Vector2(20 + 2 + i * 52 + 24, 200 + 2 + 24); }
};

TEST_F(Inventory, AddRemoveAndSelect) {
    InventoryHorizontal* b = bar();
    auto* A = item("A", mx::Color(1, 0, 0, 1));
    auto* B = item("B", mx::Color(0, 0, 1, 1));
    b->add(A);
    b->add(B);
    frames();
    ASSERT_EQ(b->slots().size(), 2u);
    EXPECT_EQ(b->slots()[0]->itemObj.get(), A);
    EXPECT_EQ(b->slots()[1]->itemObj.get(), B);
    auto& clicks = record(b, "_on_click");

    click(slotAt(1));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NE(clicks[0].find("B:"), mx::String::npos) << clicks[0];
    EXPECT_EQ(b->current_selected_obj.get(), B);
    EXPECT_EQ(cursor(b)->get_parent(), b->slots()[1]);
    EXPECT_TRUE(cursor(b)->get("visible").to_bool());
    click(slotAt(1));  // deselects, and raises too
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_NE(clicks[1].find("B:"), mx::String::npos);
    EXPECT_FALSE(b->current_selected_slot.get());
    EXPECT_EQ(cursor(b)->get_parent(), b);
    EXPECT_FALSE(cursor(b)->get("visible").to_bool());

    b->remove(A);
    frames();
    ASSERT_EQ(b->slots().size(), 1u);
    EXPECT_EQ(b->slots()[0]->itemObj.get(), B);
    // Removing the selected item hides the cursor at once.
    click(slotAt(0));
    EXPECT_EQ(b->current_selected_obj.get(), B);
    b->remove(B);
    EXPECT_EQ(cursor(b)->get_parent(), b);
    EXPECT_FALSE(cursor(b)->get("visible").to_bool());
    EXPECT_FALSE(b->current_selected_slot.get());
    b->remove(A);  // in no slot: nothing
    frames();
    EXPECT_TRUE(b->slots().empty());
}

TEST_F(Inventory, GuardsIgnoreClicks) {
    InventoryHorizontal* b = bar();
    b->add(item("A", mx::Color(1, 0, 0, 1)));
    frames();
    auto& clicks = record(b, "_on_click");
    struct Case {
        const char* what;
        bool global_var::*flag;
    } cases[] = {{"paused", &global_var::GAME_PAUSE}, {"ended", &global_var::GAME_END}, {"modal", &global_var::uxModalMode}};
    for (const auto& c : cases) {
        gv_->*c.flag = true;
        click(slotAt(0));
        gv_->*c.flag = false;
        EXPECT_TRUE(clicks.empty()) << c.what;
        EXPECT_FALSE(b->current_selected_slot.get()) << c.what;
    }
    b->disabled = true;
    click(slotAt(0));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Inventory, DeadItemsLoseTheirSlotAndRemoveAllEmptiesTheBar) {
    InventoryHorizontal* b = bar();
    auto* A = item("A", mx::Color(1, 0, 0, 1));
    auto* B = item("B", mx::Color(0, 1, 0, 1));
    b->add(A);
    b->add(B);
    b->add(A);  // twice: two slots
    b->spriteIsDead(B);
    EXPECT_EQ(b->slots().size(), 2u);
    b->spriteIsDead(item("Stranger", mx::Color(1, 1, 1, 1)));
    EXPECT_EQ(b->slots().size(), 2u);
    b->removeAll();
    frames();
    EXPECT_TRUE(b->slots().empty());
}

// Each slot shows its item's picture at the item's scale, left to right in the bar.
TEST_F(Inventory, SlotPicture) {
    InventoryHorizontal* b = bar();
    b->add(item("A", mx::Color(1, 0, 0, 1)));
    b->add(item("B", mx::Color(0, 0, 1, 1)));
    frames();
    render();
    mx::Color a = px(int(slotAt(0).x), int(slotAt(0).y)), bb = px(int(slotAt(1).x), int(slotAt(1).y));
    EXPECT_GT(a.r, 0.9);
    EXPECT_LT(a.b, 0.1);
    EXPECT_GT(bb.b, 0.9);
    // The 16-pixel picture at scale 2 covers 32 pixels: 14 pixels off centre is still red.
    EXPECT_GT(px(int(slotAt(0).x) + 14, int(slotAt(0).y)).r, 0.9);
    EXPECT_EQ(count_drawn(mx::Rect2(int(slotAt(2).x) - 20, 205, 40, 40)), 0);  // no third slot
    EXPECT_EQ(count_drawn(mx::Rect2(0, 0, W, 195)), 0);
}

}  // namespace
