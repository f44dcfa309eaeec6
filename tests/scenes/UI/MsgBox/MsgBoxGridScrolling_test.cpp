// The scrolling grid box: what it hands to its grid, when the grid reloads, the selection
// it passes on, and Exit. A stand-in grid answers as the grid widget does; the real scene
// is checked too once the grid widget's scene is in the resources.
#include "scenes/UI/MsgBox/MsgBoxGridScrolling.h"

#include "engine/io/ResourceLoader.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "tests/scenes/UI/WidgetFixture.h"

namespace ui_test {

class DragStand : public mx::Node {
    MX_CLASS(DragStand, mx::Node)
public:
    // Starts as true so that the test can see the box switch dragging on.
    bool disabled = true;
};
MX_REGISTER_CLASS(DragStand)
void DragStand::_bind(mx::ClassBinder<DragStand>& b) { b.property("disabled", &DragStand::disabled); }

// The grid widget's face towards the box: switches, caption, data file, selection.
class GridStand : public mx::Control {
    MX_CLASS(GridStand, mx::Control)
public:
    // All start as false, so a true found later must have been handed over by the box.
    bool row_field_checkbox = false, row_field_image = false, row_field_text1 = false, row_field_text2 = false,
         row_field_text3 = false, row_field_text4 = false;
    mx::String file, caption = "Units";
    int loads = 0;
    mx::Variant lastSelectedRow;
    // Counts every call, even one with the same path, so loads shows whether the box held back a
    // needless reload.
    void setDataFile(const mx::String& path) {
        file = path;
        ++loads;
    }
    mx::String getDataFile() const { return file; }
    void setLabel(const mx::String& text) { caption = text; }
    // A Variant that holds no node gives a null object instead of a crash. The path must match the
    // row that the selection test builds.
    mx::Variant getGridRow_Image(const mx::Variant& row) const {
        auto* n = dynamic_cast<mx::Node*>(row.to_object());
        return mx::Variant(n ? n->get_node("BoxContainer/TextureRect") : nullptr);
    }
};
MX_REGISTER_CLASS(GridStand)
void GridStand::_bind(mx::ClassBinder<GridStand>& b) {
    // The box cannot know this test's type, so it reaches the grid through these names. A misspelt
    // one still compiles and fails only at run time.
    b.property("row_field_checkbox", &GridStand::row_field_checkbox);
    b.property("row_field_image", &GridStand::row_field_image);
    b.property("row_field_text1", &GridStand::row_field_text1);
    b.property("row_field_text2", &GridStand::row_field_text2);
    b.property("row_field_text3", &GridStand::row_field_text3);
    b.property("row_field_text4", &GridStand::row_field_text4);
    b.property("lastSelectedRow", &GridStand::lastSelectedRow);
    b.method("setDataFile", &GridStand::setDataFile);
    b.method("getDataFile", &GridStand::getDataFile);
    b.method("setLabel", &GridStand::setLabel);
    b.method("getGridRow_Image", &GridStand::getGridRow_Image);
    // The argument order is part of the contract: listeners read the index from a[0] and the row
    // from a[1].
    b.signal("_on_ItemGrid_item_selected", {"index", "rowObj"});
}

namespace {

class GridBoxTest : public WidgetTest {
protected:
    // Builds the box by hand, without its scene. Children, names and settings must all be in place
    // before the box joins the root, because it hands its switches and titles to the grid when it
    // becomes ready.
    MsgBoxGridScrolling* box(const mx::String& label, const mx::String& labelGrid) {
        auto* b = new MsgBoxGridScrolling();
        b->set_name("Palette");
        auto* title = new mx::Label();
        title->set_name("Label");
        title->set_text("Scene title");
        b->add_child(title);
        grid_ = new GridStand();
        grid_->set_name("Grid");
        b->add_child(grid_);
        drag_ = new DragStand();
        drag_->set_name("DragDetector");
        grid_->add_child(drag_);
        b->label = label;
        b->label_grid = labelGrid;
        // These two are set explicitly; the other switches keep the box's own defaults, which the
        // first test checks as well.
        b->row_field_checkbox = false;
        b->row_field_text3 = true;
        // With no scene loaded, this connection is made by hand; without it the box would never
        // hear of a pick.
        grid_->connect("_on_ItemGrid_item_selected", b, "_on_Grid__on_ItemGrid_item_selected");
        b->set_visible(false);
        root()->add_child(b);
        return b;
    }
    // Plain pointers to nodes held by the tree; they are valid only after box() and while its box
    // lives.
    GridStand* grid_ = nullptr;
    DragStand* drag_ = nullptr;
};

TEST_F(GridBoxTest, HandsItsSwitchesAndReloadsOnlyAChangedFile) {
    auto* b = box("", "");
    // Switches are handed over when the box is ready; empty titles leave the scene's.
    EXPECT_FALSE(grid_->row_field_checkbox);
    // box() never touched the image and first text switches, so these values are the box's
    // defaults arriving at the grid.
    EXPECT_TRUE(grid_->row_field_image);
    EXPECT_TRUE(grid_->row_field_text1);
    EXPECT_TRUE(grid_->row_field_text3);
    EXPECT_FALSE(grid_->row_field_text4);
    EXPECT_EQ(b->getLabel(), "Scene title");
    EXPECT_EQ(grid_->caption, "Units");

    b->dataFile = "res://assets/data/units.json";
    b->call("show");
    EXPECT_TRUE(b->is_visible());
    EXPECT_FALSE(drag_->disabled);  // the grid scrolls by dragging while the box is up
    b->call("show");
    // Two shows with an unchanged path make one load; the new path below brings the count to 2.
    EXPECT_EQ(grid_->loads, 1);
    b->dataFile = "res://assets/data/buildings.json";
    b->call("show");
    EXPECT_EQ(grid_->loads, 2);
    EXPECT_EQ(grid_->file, "res://assets/data/buildings.json");

    // Both guards are raised by hand so that the checks after Exit can see them cleared.
    gv_->uxModalMode = gv_->uxDisableZoom = true;
    int exits = 0;
    // The callback holds a reference to the local counter, so the signal must not be raised after
    // this test body ends.
    b->connect_fn("_on_MsgBoxTextScrolling_Exit_Button", nullptr, [&](const mx::Array&) { ++exits; });
    // The hand-built box has no Exit button to click, so its handler is called directly.
    b->_on_Exit_button_up();
    EXPECT_FALSE(b->is_visible());
    EXPECT_FALSE(gv_->uxModalMode);
    EXPECT_FALSE(gv_->uxDisableZoom);
    EXPECT_EQ(exits, 1);
}

TEST_F(GridBoxTest, TitlesSelectionAndItsPicture) {
    auto* b = box("Choose a unit", "Infantry");
    EXPECT_EQ(b->getLabel(), "Choose a unit");
    EXPECT_EQ(grid_->caption, "Infantry");
    // Before any pick both getters give nil, so callers must check for it before taking an object
    // out.
    EXPECT_TRUE(b->getSelectedObject().is_nil());
    EXPECT_TRUE(b->getSelectedObjectTexture().is_nil());

    // The names of the nested nodes form the path "BoxContainer/TextureRect" that getGridRow_Image
    // looks up in a row.
    auto* row = add<mx::Control>(grid_, "Cavalry");
    auto* fields = add<mx::Control>(row, "BoxContainer");
    auto* image = add<mx::TextureRect>(fields, "TextureRect");
    auto tex = ui_kit::solid_texture(4, 4, mx::Color(1, 1, 1, 1));
    image->set_texture(tex);
    std::vector<std::pair<int, mx::Object*>> picked;
    b->connect_fn("_on_ItemGrid_item_selected", nullptr,
                  [&](const mx::Array& a) { picked.push_back({int(a[0].to_int()), a[1].to_object()}); });
    grid_->lastSelectedRow = mx::Variant(row);
    // The box raises a signal of the same name with the same index and row, so its listeners need
    // not know the grid.
    grid_->emit_signal("_on_ItemGrid_item_selected", 1, mx::Variant(row));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].first, 1);
    EXPECT_EQ(picked[0].second, row);
    EXPECT_EQ(b->getSelectedObject().to_object(), row);
    // The result is the very texture set above, not the TextureRect node that the grid's
    // getGridRow_Image returns.
    EXPECT_EQ(b->getSelectedObjectTexture().to_object(), tex.get());
}

TEST_F(GridBoxTest, SceneLoadsWithTheGridWidget) {
    if (!mx::ResourceLoader::exists("scenes/UI/Grid/Grid")) GTEST_SKIP() << "the grid widget's scene is not here";
    auto* b = load<MsgBoxGridScrolling>("scenes/UI/MsgBox/MsgBoxGridScrolling");
    // Fatal checks, since the lines below use both pointers and a failed load would crash the
    // whole run.
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->get_node("Grid"));
    EXPECT_TRUE(b->get_node("Grid")->get("row_field_text2").to_bool());
    b->call("show");
    EXPECT_TRUE(b->is_visible());
}

}  // namespace
}  // namespace ui_test
