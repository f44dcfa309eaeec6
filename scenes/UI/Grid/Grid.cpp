// The grid widget: rows copied from a hidden template, picked by a click, scrolled by drag.
#include "scenes/UI/Grid/Grid.h"

#include <algorithm>
#include <chrono>

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "engine/input/InputEvents.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TextureRect.h"
#include "scenes/UI/TouchScreen/drag_detector/DragDetector.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_jsonParser.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;

// Registers a table whose rows are copies of one hidden template node. Data enters through
// set_data, setDataDict or setDataFile, is queued in pending_, and is turned into row nodes by
// buildPending, partly at once and partly from _process. A left release on a row, or a call to
// setSelectedItemIndex, moves the selection marker and raises the selection signal. init must have
// succeeded before set_data or setDataFile has an effect, because it sets inited and prepares the
// template.
MX_REGISTER_CLASS(Grid)
void Grid::_bind(mx::ClassBinder<Grid>& b) {
    b.property("setDataAtStartup", &Grid::setDataAtStartup);
    b.property("label", &Grid::getLabel, &Grid::setLabel);
    b.property("dataFile", &Grid::dataFile);
    b.property("row_field_checkbox", &Grid::row_field_checkbox);
    b.property("row_field_image", &Grid::row_field_image);
    b.property("row_field_text1", &Grid::row_field_text1);
    b.property("row_field_text2", &Grid::row_field_text2);
    b.property("row_field_text3", &Grid::row_field_text3);
    b.property("row_field_text4", &Grid::row_field_text4);
    b.property("row_selection_enabled", &Grid::row_selection_enabled);
    b.property("ItemListValues", &Grid::ItemListValues);
    b.property("selectedItemIndex", &Grid::selectedItemIndex);
    b.property("lastSelectedRow", &Grid::lastSelectedRow);
    b.method("set_data", &Grid::set_data);
    b.method("setDataDict", &Grid::setDataDict);
    b.method("setDataFile", &Grid::setDataFile);
    b.method("getDataFile", &Grid::getDataFile);
    b.method("add_item", &Grid::add_item);
    b.method("setSelectedItemIndex", &Grid::setSelectedItemIndex);
    b.method("getSelectedItemIndex", &Grid::getSelectedItemIndex);
    b.method("getItemIndex", &Grid::getItemIndex);
    b.method("getGridRow_Image", &Grid::getGridRow_Image);
    b.method("init", &Grid::init);
    b.method("setLabel", &Grid::setLabel);
    b.method("getLabel", &Grid::getLabel);
    // buildRow connects rows to this handler by its name, so the string here and the one there
    // must stay equal.
    b.method("_on_GridElem_Template_gui_input", &Grid::_on_GridElem_Template_gui_input);
    b.signal("_on_ItemGrid_item_selected", {"index", "row"});
    b.ready(&Grid::_ready);
    b.process(&Grid::_process);
}

// Starts with the sample rows as the current values, so setDataFile with an empty path has
// something to show before other data is given.
Grid::Grid() : ItemListValues(sampleRows()) {}

// The four cells match the four fields that are on by default: check, image, text 1, text 2. Row
// 2, for example, is unchecked, has the infantry picture and shows "row2 col1" and "row2 col2";
// the other rows carry a nil image.
Array Grid::sampleRows() {
    Array rows;
    for (int i = 1; i <= 4; ++i) {
        String r = "row" + std::to_string(i);
        Variant image = i == 2 ? Variant("images/ui/grid_infantry.png") : Variant();
        rows.push_back(Array{Variant(i == 1 || i == 4), image, Variant(r + " col1"), Variant(r + " col2")});
    }
    return rows;
}

void Grid::_ready() { startUp(); }

// Waits one frame so that the owner can set the switches and the data file first.
mx::Task Grid::startUp() {
    // An owner may already have called setDataDict during this frame, which runs init itself;
    // hence the check of inited. With setDataAtStartup on, the startup fill replaces whatever rows
    // the owner added before.
    co_await mx::next_idle_frame();
    if (!inited) init();
    if (setDataAtStartup) {
        if (!dataFile.empty()) setDataFile(dataFile);
        else set_data(sampleRows());
    }
}

mx::Control* Grid::getListContainer() const { return get_node_as<mx::Control>("ScrollContainer/ListContainer"); }

// Finishes the fill first, so the result counts the rows of the whole fill and not just those
// built up to this frame.
int Grid::getRowCount() {
    finishFill();
    mx::Control* list = getListContainer();
    return list ? list->get_child_count() : 0;
}

// Prepares the template before rows are copied from it. On a missing container or template it
// leaves inited false, so set_data and setDataFile do nothing, while setDataDict tries init again.
void Grid::init() {
    auto* tmpl = get_node_as<mx::CanvasItem>("GridElem_Template");
    if (!getListContainer() || !tmpl) {
        mx::print_line((ui_kit::log_prefix(this) + "Grid:") + "init() rows or template missing");
        return;
    }
    // The template itself stays hidden; buildRow makes each copy visible.
    tmpl->set_visible(false);
    const std::pair<const char*, bool> fields[] = {
        {"BoxContainer/CheckBox", row_field_checkbox}, {"BoxContainer/TextureRect", row_field_image},
        {"BoxContainer/Field1", row_field_text1},      {"BoxContainer/Field2", row_field_text2},
        {"BoxContainer/Field3", row_field_text3},      {"BoxContainer/Field4", row_field_text4}};
    // Copies take over the visibility set here. Changing a row_field switch later needs another
    // init, since buildRow reads the switches to assign values but does not show or hide fields.
    for (const auto& [path, on] : fields)
        if (auto* f = tmpl->get_node_as<mx::CanvasItem>(path)) f->set_visible(on);
    inited = true;
}

void Grid::removeAllRows() {
    mx::Control* list = getListContainer();
    if (!list) return;
    // Walks a copy of the child list, because remove_child changes the original during the loop.
    // Removing at once brings the child count to 0, so new rows are numbered from 0, while
    // queue_free puts off the deletion in case a row is still handling its own event.
    for (Node* row : std::vector<Node*>(list->get_children())) {
        list->remove_child(row);
        row->queue_free();
    }
    // The selection and the queue refer to the old rows, so both are reset together with them.
    selectedItemIndex = -1;
    lastSelectedRow.reset();
    pending_.clear();
    pending_next_ = 0;
}

void Grid::buildPending(size_t at_least, double budget_ms) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    // The time is checked only after at_least rows, so a call with at_least 1 makes progress even
    // when one row takes longer than the budget. With a budget of 0 the time test holds at once
    // and exactly at_least rows are built, or fewer if the queue ends first.
    for (size_t built = 0; pending_next_ < pending_.size(); ++built) {
        if (built >= at_least && std::chrono::duration<double, std::milli>(clock::now() - start).count() >= budget_ms)
            return;
        // The row is taken out first: building it may start another fill.
        PendingRow row = std::move(pending_[pending_next_++]);
        // pending_ may be cleared or refilled inside this call, so the loop rereads pending_next_
        // and the size on each pass and keeps no reference into the vector.
        buildRow(row.name, row.values);
    }
    // Reached only when the queue is used up. Built entries stay in the vector until then, and
    // pending_next_ marks the first unbuilt one.
    pending_.clear();
    pending_next_ = 0;
}

// The full queue size is at least the number of rows left, so the time limit does not stop this
// call early.
void Grid::finishFill() { buildPending(pending_.size(), 0); }

// Replaces the rows. With 100 rows, 32 are built here and 68 stay pending; _process then builds at
// least one a frame and goes on until its time slice is spent.
void Grid::set_data(const Array& rows) {
    if (!inited) return;
    ItemListValues = rows;
    removeAllRows();
    // Entries that are not lists become empty rows, which buildRow drops when the check box field
    // is on.
    pending_.reserve(size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        pending_.push_back({String(), rows[i].get_type() == Variant::ARRAY ? rows[i].to_array() : Array()});
    buildPending(FILL_AT_ONCE, 0);
}

// Keys become row names and values become cells. Any argument that is not a dictionary leaves the
// grid empty.
void Grid::setDataDict(const Variant& dictionary) {
    if (!inited) init();
    // A new array is assigned instead of clearing the current one, so an array shared with a
    // caller is not emptied.
    ItemListValues = Array();
    removeAllRows();
    if (dictionary.get_type() != Variant::DICTIONARY) return;
    for (const auto& [key, value] : dictionary.to_dictionary()) {
        ItemListValues.push_back(value);
        pending_.push_back({key.to_string(), value.get_type() == Variant::ARRAY ? value.to_array() : Array()});
    }
    buildPending(FILL_AT_ONCE, 0);
}

void Grid::setDataFile(const String& path) {
    if (!inited) return;
    dataFile = path;
    // An empty path means a refill from the values already held.
    if (path.empty()) {
        set_data(ItemListValues);
        return;
    }
    Variant data = jsonParser()->json_2_dictionary(path);
    setDataDict(data);
}

// Pending rows are built first, so the added row lands after them.
void Grid::add_item(const String& name, const Array& values) {
    finishFill();
    buildRow(name, values);
}

// Copies the template and hands out the cells from left to right, with pos as the next unread
// cell. A field that is switched off uses up no cell: with the check box and Field2 on and the
// rest off, [true, "A"] shows "A" in Field2.
void Grid::buildRow(const String& name, const Array& values) {
    mx::Control* list = getListContainer();
    auto* tmpl = get_node_as<mx::Control>("GridElem_Template");
    if (!list || !tmpl) return;
    Node* copy = tmpl->duplicate();
    auto* row = dynamic_cast<mx::Control*>(copy);
    if (!row) {
        // The copy is not in the tree yet and has no parent to delete it, so each early exit has
        // to free it here.
        if (copy) copy->free();
        return;
    }
    Array vals = values;
    int pos = 0;
    if (row_field_checkbox) {
        if (auto* cb = row->get_node_as<mx::BaseButton>("BoxContainer/CheckBox"))
            cb->set_pressed(pos < vals.size() && vals[pos].to_bool());
        ++pos;
        // With the check field on, both [] and [true] end here: pos is 1 and no cell is left, so
        // no row is added.
        if (pos >= vals.size()) {
            row->free();
            return;
        }
    }
    if (row_field_image) {
        auto* field = row->get_node_as<mx::TextureRect>("BoxContainer/TextureRect");
        Variant v = pos < vals.size() ? vals[pos] : Variant();
        mx::Ref<mx::Texture> tex;
        if (v.get_type() == Variant::STRING && !v.to_string().empty())
            tex = mx::ResourceLoader::load_as<mx::Texture>("res://assets/" + v.to_string());
        else if (!v.is_nil())
            tex = std::dynamic_pointer_cast<mx::Texture>(v.to_shared_object());
        if (field && tex) {
            field->set_texture(tex);
            mx::Vector2 s = tex->get_size();
            field->set_custom_minimum_size(s);
            // The row grows to hold the picture but never shrinks: a 40x40 row with a 64x32
            // picture gets a minimum of 64x40.
            mx::Vector2 m = row->get_custom_minimum_size();
            row->set_custom_minimum_size(mx::Vector2(std::max(m.x, s.x), std::max(m.y, s.y)));
        }
        // The image field uses up its cell even when no picture was found, so the texts that
        // follow keep their columns.
        ++pos;
    }
    global_var* gv = get_global_var();
    const std::pair<const char*, bool> texts[] = {{"BoxContainer/Field1", row_field_text1},
                                                  {"BoxContainer/Field2", row_field_text2},
                                                  {"BoxContainer/Field3", row_field_text3},
                                                  {"BoxContainer/Field4", row_field_text4}};
    for (const auto& [path, on] : texts) {
        if (!on || pos >= vals.size()) continue;
        Variant text = gv ? gv->format_label_string(vals[pos]) : vals[pos];
        // The formatted text is stored back in the cell, so a search compares against what the
        // label shows.
        vals[pos] = text;
        if (auto* l = row->get_node_as<mx::Label>(path)) l->set_text(text.to_string());
        ++pos;
    }
    // Read before add_child, so it equals the child index the row is about to get. The click
    // handler passes it to setSelectedItemIndex.
    int position = list->get_child_count();
    row->set_visible(true);
    row->set_name(name.empty() ? "Row_" + std::to_string(position) : name);
    // The switch is read while the row is built, so turning it on later affects only rows built
    // after that.
    if (row_selection_enabled) row->connect("gui_input", this, "_on_GridElem_Template_gui_input", Array{position, Variant(row)});
    list->add_child(row);
}

void Grid::setSelectedItemIndex(int index) {
    // The index may point at a row that is still pending, so the range test has to wait for the
    // full count.
    finishFill();
    mx::Control* list = getListContainer();
    if (!list || index < 0 || index >= list->get_child_count()) return;
    // The old marker goes off before the new one goes on; picking the same row again therefore
    // ends with its marker visible, and the signal is raised again.
    if (Node* prev = lastSelectedRow.get())
        if (auto* marker = prev->get_node_as<mx::CanvasItem>("GridElem_Selection")) marker->set_visible(false);
    selectedItemIndex = index;
    Node* row = list->get_child(index);
    lastSelectedRow = row;
    if (auto* marker = row->get_node_as<mx::CanvasItem>("GridElem_Selection")) marker->set_visible(true);
    emit_signal("_on_ItemGrid_item_selected", index, Variant(row));
}

// Finds the first row whose cell in the given column equals the value. Rows that are not lists or
// are too short are skipped, and -1 means no match.
int Grid::getItemIndex(const Variant& value, int column) {
    finishFill();  // texts are written back as their rows are built
    for (int i = 0; i < ItemListValues.size(); ++i) {
        if (ItemListValues[i].get_type() != Variant::ARRAY) continue;
        Array row = ItemListValues[i].to_array();
        if (column >= 0 && column < row.size() && row[column] == value) return i;
    }
    return -1;
}

Node* Grid::getGridRow_Image(Node* row) const { return row ? row->get_node("BoxContainer/TextureRect") : nullptr; }

void Grid::setLabel(const String& text) {
    // An empty text leaves the current label as it is.
    if (text.empty()) return;
    if (auto* l = get_node_as<mx::Label>("Label")) l->set_text(text);
}

String Grid::getLabel() const {
    auto* l = get_node_as<mx::Label>("Label");
    return l ? l->get_text() : String();
}

Node* Grid::dragDetector() const { return get_node("DragDetector"); }

// Also true just after a drag has ended, so the release that finishes a drag does not pick the row
// below it.
bool Grid::dragBlocksPick() const {
    auto* d = dynamic_cast<DragDetector*>(dragDetector());
    return d && !d->disabled && (d->isDragging || d->isDraggingJustFinished);
}

void Grid::_on_GridElem_Template_gui_input(const mx::InputEventRef& event, int position, Node*) {
    if (dragBlocksPick()) return;
    auto* mb = dynamic_cast<const mx::InputEventMouseButton*>(event.get());
    // The pick happens on the release, when the detector can already tell a click from a drag.
    if (!mb || mb->button_index != mx::BUTTON_LEFT || mb->pressed || mb->is_echo()) return;
    setSelectedItemIndex(position);
}

void Grid::_process(double) {
    // Runs before the drag checks, whose early return would otherwise hold up the fill in frames
    // without a drag.
    if (pending_next_ < pending_.size()) buildPending(1, FILL_SLICE_MS);
    auto* d = dynamic_cast<DragDetector*>(dragDetector());
    auto* scroll = get_node_as<mx::ScrollContainer>("ScrollContainer");
    if (!d || d->disabled || !d->isDragging || !scroll) return;
    // A downward drag lowers the offset: at offset 50, a distance of 12 gives 38, and at offset 5
    // it gives 0.
    mx::Vector2 dist = d->getLastDragDistance();
    // The content follows the finger; the container keeps the offsets within the content.
    scroll->set_v_scroll(std::max(0, int(scroll->get_v_scroll() - dist.y)));
    scroll->set_h_scroll(std::max(0, int(scroll->get_h_scroll() - dist.x)));
}
