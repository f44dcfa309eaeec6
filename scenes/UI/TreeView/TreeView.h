// `TreeView`: a nested dictionary shown as a tree of folders and leaves. It marks the
// items whose keys are in a given list and reports picks and double picks. A header
// member ("<json>") tells the leaf format; in "ID_LABEL" a leaf is [id, label].
#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Control.h"

namespace mx {
class Tree;
class TreeItem;
}  // namespace mx

class TreeView : public mx::Control {
    MX_CLASS(TreeView, mx::Control)
public:
    inline static const mx::String FORMAT_ID_LABEL = "ID_LABEL";

    // ---- settings ---------------------------------------------------------------------
    mx::String dataFile = "";
    bool treeCollapsedDefault = false;
    mx::String nodeTexture = "";
    mx::String nodeSelectedTexture = "";
    mx::String folderTexture = "";

    // ---- fields -------------------------------------------------------------------------
    mx::String jsonVersion = "";
    mx::String jsonFormat = "";
    mx::WeakRef<mx::Tree> treeNode;
    mx::WeakRef<mx::TreeItem> rootItem;
    mx::Array nodeArray;
    mx::WeakRef<mx::TreeItem> selectedItem;
    mx::Variant selectedItemIndex = mx::Variant(int64_t(-1));
    mx::Variant selectedItemValue = mx::Variant(mx::String());

    void setDataDictionary(const mx::Variant& dictionary, mx::TreeItem* parent);
    mx::TreeItem* addChildToParent(const mx::String& label, const mx::Variant& datum, mx::TreeItem* parent);
    mx::TreeItem* addFolderToParent(const mx::String& label, const mx::Variant& dictionary, mx::TreeItem* parent);
    void clear();
    void selectKeys(const mx::Array& keys);
    void setLabel(const mx::String& text);
    mx::String getLabel() const;
    void _on_Tree_item_selected();
    void _on_Tree_item_activated();

private:
    void _ready();
    mx::Tree* tree() const;
    void takePick(bool toggleFolder);
    mx::Ref<mx::Texture> nodeTex_, nodeSelectedTex_, folderTex_;
    // The plain and the selected icon by name ("nodeTextureObj", "nodeSelectedTextureObj").
    mx::Variant get_nodeTextureObj() const;
    mx::Variant get_nodeSelectedTextureObj() const;
};
