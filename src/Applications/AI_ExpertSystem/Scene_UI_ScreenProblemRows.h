// `Scene_UI_ScreenProblemRows`: what the symptom and solution screens share. Both show a
// grouped list from the business-data site in a tree view, mark the rows the selected
// problem names, toggle a row in the problem, show a row's details, and take the replies
// of their lists in `getData_Handler`.
#pragma once

#include "engine/ui/Control.h"

class TreeView;

class Scene_UI_ScreenProblemRows : public mx::Control {
    MX_CLASS(Scene_UI_ScreenProblemRows, mx::Control)
public:
    // The problem's list this screen marks ("Symptoms" or "Solutions") and the details title.
    virtual mx::String listKey() const { return "Symptoms"; }
    virtual mx::String detailsTitle() const { return "Symptom:\n"; }

    virtual void refreshFromNetwork() {}
    void getData_Handler(const mx::Variant& parameters);

    virtual void _on_Scene__on_Scene_Loaded() { refreshFromNetwork(); }
    void _on_AddTreeItem_button_up();
    void _on_ShowDetailsButton_button_up() { showDetails(); }
    void _on_Tree_Panel__on_ItemList_item_doubleClick(const mx::Variant&) { showDetails(); }
    void _on_RefreshButton_button_up() { refreshFromNetwork(); }
    void _on_Back_Button_button_up();

    // The problem the screen works on (the store's own dictionary), nil when none.
    mx::Variant problem;
    TreeView* treeView() const { return tree_.get(); }

    // The rows of a reply table with at least three values (one line for each other row).
    static mx::Array usableRows(const mx::Variant& table, const mx::String& who);
    // The grouped list of the rows with its header entry.
    static mx::Dictionary groupedList(const mx::Array& rows);

protected:
    // Shows the grouped list and marks the problem's rows.
    void showList(const mx::Dictionary& grouped);
    void markRows();
    mx::Array problemList() const;
    // A row was toggled in or out of the problem's list.
    virtual void rowAdded(const mx::String& id) {}
    virtual void rowRemoved(const mx::String& id) {}
    // The reply of the list request: the request id, the table (nil without one), the
    // body and the file named in the tags.
    virtual void listReply(const mx::String& id, const mx::Variant& table, const mx::String& body,
                           const mx::String& file) {}

private:
    void _ready();
    void showDetails();
    mx::WeakRef<TreeView> tree_;
    mx::WeakRef<mx::Node> title_;
};
