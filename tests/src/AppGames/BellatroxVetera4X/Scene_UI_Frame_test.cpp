// The army and unit popups: only a left-button release selects, the cursor keeps the last
// choice through buying and closing, the create-army Buy builds "Unit" + the war map's count
// on the selected location at 0.2 without charging, the create-unit Buy puts the unit in the
// selected army's holder and refuses without an army or a location, and the edit-army add
// does nothing.
#include "src/AppGames/BellatroxVetera4X/Scene_UI_FrameCreateArmy.h"

#include "src/AppGames/BellatroxVetera4X/Scene_UI_FrameCreateUnit.h"
#include "src/AppGames/BellatroxVetera4X/Scene_UI_FrameEditArmy.h"
#include "tests/src/AppGames/BellatroxVetera4X/ProvinceFixture.h"

namespace {

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

mx::InputEventRef mouse(int button, bool pressed) { return mx::InputEventMouseButton::make(button, pressed); }

TEST_F(ProvinceTest, OnlyALeftReleaseSelectsAndTheChoiceStays) {
    auto* frame = dynamic_cast<Scene_UI_FrameEditArmy*>(ui("FrameEditArmy"));
    ASSERT_TRUE(frame);
    Node* cursor = frame->cursor_node.get();
    ASSERT_TRUE(cursor);
    output();
    const std::pair<int, bool> ignored[] = {{mx::BUTTON_RIGHT, false}, {mx::BUTTON_LEFT, true}, {mx::BUTTON_MIDDLE, false}};
    for (const auto& [button, pressed] : ignored) frame->selectImage(mouse(button, pressed), "ROMAN", "Archer_ROMAN");
    frame->selectImage(mx::InputEventKey::make(mx::KEY_ENTER, false), "ROMAN", "Archer_ROMAN");
    EXPECT_FALSE(frame->isSelected());
    EXPECT_EQ(output().find("alertWindow"), String::npos);
    frame->selectImage(mouse(mx::BUTTON_LEFT, false), "ROMAN", "Archer_ROMAN");
    EXPECT_TRUE(frame->isSelected());
    EXPECT_EQ(cursor->get_parent(), frame->get_node("UNITS/ROMAN/Archer_ROMAN"));
    EXPECT_EQ(frame->selectedUnitType, "Army");
    EXPECT_NE(output().find("alertWindow:Selected Archer_ROMAN of ROMAN"), String::npos);
    frame->_on_AddArmyButton_button_up();  // does nothing
    frame->_on_Close_Button_button_up();
    EXPECT_FALSE(frame->is_visible());
    EXPECT_TRUE(frame->isSelected());
    EXPECT_EQ(gv->unitArmyNodeContainer->get_child_count(), 5);
}

TEST_F(ProvinceTest, CreateArmyBuysUnitCountedArmiesOnTheSelectedLocation) {
    auto* frame = dynamic_cast<Scene_UI_FrameCreateArmy*>(ui("FrameCreateArmy"));
    ASSERT_TRUE(frame);
    frame->show();
    output();
    frame->_on_BuyButton_button_up();  // nothing chosen yet
    EXPECT_NE(output().find("alertWindow:Nothing selected!"), String::npos);
    EXPECT_TRUE(frame->is_visible());
    frame->selectImage(mouse(mx::BUTTON_LEFT, false), "ROMAN", "General3");
    map->userSelectedLoc.reset();
    frame->_on_BuyButton_button_up();  // chosen, but no cell tapped yet: refused, nothing built
    EXPECT_NE(output().find("alertWindow:Nothing selected!"), String::npos);
    EXPECT_EQ(map->buildMapSingleUnit_Counter, 5);
    // A tap on a bare cell sets the war map's location (the general layer does not).
    map->setUserSelectedUnit(nullptr);
    clickCell(9, 12);
    ASSERT_TRUE(map->userSelectedLoc.get());
    EXPECT_EQ(map->userSelectedLoc->get("row").to_int(), 9);
    EXPECT_EQ(map->userSelectedLoc->get("col").to_int(), 12);
    map->buildMapSingleUnit_Counter = 16;
    const int64_t money = roman->money, food = roman->resource_Food;
    frame->_on_BuyButton_button_up();
    Node* army = unit("Unit16");
    ASSERT_TRUE(army) << output();
    EXPECT_EQ(map->buildMapSingleUnit_Counter, 17);
    EXPECT_EQ(army->get("position").to_vector2(), Vector2(12 * 64 + 32, 9 * 64 + 32));
    EXPECT_EQ(army->get("scale").to_vector2(), Vector2(0.2, 0.2));
    EXPECT_EQ(ActorCore::owner_of(army), roman);
    EXPECT_EQ(map->userSelectedUnit.get(), army);
    EXPECT_EQ(army->get_node("Image")->get("texture").to_object(),
              frame->get_node("GENERALS/ROMAN/General3")->get("texture").to_object());
    EXPECT_EQ(army->get_node("FlagFrame/Flag")->get("texture").to_object(),
              roman->get_node("TextureRect")->get("texture").to_object());
    EXPECT_FALSE(frame->is_visible());
    EXPECT_EQ(roman->money, money);
    EXPECT_EQ(roman->resource_Food, food);
    // Reopened, Buy again without a new tap: the same general.
    frame->show();
    frame->_on_BuyButton_button_up();
    Node* second = unit("Unit17");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->get_node("Image")->get("texture").to_object(), army->get_node("Image")->get("texture").to_object());
}

TEST_F(ProvinceTest, CreateUnitJoinsTheSelectedArmyOrIsRefused) {
    auto* frame = dynamic_cast<Scene_UI_FrameCreateUnit*>(ui("FrameCreateUnit"));
    ASSERT_TRUE(frame);
    frame->show();
    frame->selectImage(mouse(mx::BUTTON_LEFT, false), "ROMAN", "Velites_ROMAN");
    EXPECT_EQ(frame->selectedUnitType, "Velites_ROMAN");
    map->setUserSelectedLoc(map->getLoc(7, 1));
    // Without a selected army: refused with one message, and no unit is left over.
    map->setUserSelectedUnit(unit("Faber1"));
    output();
    frame->_on_BuyButton_button_up();
    EXPECT_NE(output().find("alertWindow:" + Scene_UI_FrameCreateUnit::NO_ARMY_SELECTED), String::npos);
    EXPECT_EQ(map->buildMapSingleUnit_Counter, 5);
    EXPECT_EQ(gv->unitArmyNodeContainer->get_child_count(), 5);
    EXPECT_TRUE(frame->is_visible());
    // With Legio2 selected the unit is built and moves into its holder.
    Node* legio2 = unit("Legio2");
    map->setUserSelectedUnit(legio2);
    frame->_on_BuyButton_button_up();
    frames(2);
    EXPECT_EQ(gv->unitArmyNodeContainer->get_child_count(), 5);
    ASSERT_EQ(legio2->get_node("Units")->get_child_count(), 1);
    EXPECT_EQ(legio2->get_node("Units")->get_child(0)->get_name(), "Unit5");
    EXPECT_EQ(map->userSelectedUnit.get(), legio2);
    EXPECT_FALSE(frame->is_visible());
}

}  // namespace
