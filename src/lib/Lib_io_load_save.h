// The load-and-save service: a running game's persistent nodes to and from a one-line
// JSON save file, and scenario XML files into the battle dictionary "GAME_METADATA".
// It reads and writes global_var's members by name (GAME_SAVE_PATH, the shared memory,
// the scenario names, the title keyname).
#pragma once

#include "engine/scene/Node.h"

class Lib_io_load_save : public mx::Node {
    MX_CLASS(Lib_io_load_save, mx::Node)
public:
    // Every node of the group "persistent" that answers get_state, by absolute path, as
    // one line of compact JSON at GAME_SAVE_PATH. Nothing is written outside a tree.
    void save_game();
    // Restores the nodes of the save file at GAME_SAVE_PATH; missing nodes are made from
    // their "filename" scene under their "parent".
    void load_game();
    // Restores the nodes of save entries already read (node path -> state), as load_game.
    void restore_game(const mx::Dictionary& entries);

    // Reads a scenario file into "GAME_METADATA" (null after a failed read) and sets the
    // scenario names of global_var.
    void load_game_xmlGame(const mx::String& filename, const mx::String& scenarioTitle);
    void load_game_xmlWargame(const mx::String& filename, const mx::String& scenarioTitle);

    // Scenario writers (Lib_io_load_save_writers.cpp): the whole text is written to a
    // temporary file that then replaces `xmlFileName`, so an earlier file stays whole when
    // writing fails. False, with one line, when nothing was written.
    // The war map's cell grid, buildings and units.
    bool save_game_xmlWargame(const mx::String& xmlFileName, const mx::String& scenarioTitle,
                              const mx::Dictionary& sharedMemoryDictionary, mx::Node* map);
    // The editor layer's tiles, the given buildings and units; with `runexportCommented` all
    // but the strategic cells stand inside comments. `textParser` is not needed.
    bool save_game_xmlWargame_fromNodeTree(const mx::String& xmlFileName, const mx::String& scenarioTitle,
                                           const mx::Dictionary& sharedMemoryDictionary, mx::Node* map,
                                           mx::Node* mapEditorNode, mx::Node* mapBuildingsNodeContainer,
                                           mx::Node* unitArmyNodeContainer, bool runexportCommented,
                                           mx::Node* textParser);
    // The map's sides, buildings and sprites by pixel position.
    bool save_game_xmlGame(const mx::String& xmlFileName, const mx::String& scenarioTitle,
                           const mx::Dictionary& sharedMemoryDictionary, mx::Node* map);

    // A scene path inside the project's resources ("scenes/Units/Unit", optionally with
    // "res://"): no "..", no absolute or other-root path, no backslash, and it exists.
    static bool is_resource_scene_path(const mx::String& path);
    // A background-image name: relative, without "..", backslashes or a root.
    static bool is_plain_image_name(const mx::String& name);
    // A file name taken from a scenario, a list row or a peer: not empty, no "/", "\",
    // "..", and no control characters, so it stays one file in the folder it is joined to.
    static bool is_scenario_file_name(const mx::String& name);

    // global_var's save path, "user://save.json" when it has none.
    static mx::String game_save_path();
    // global_var's shared-memory dictionary (a process-wide stand-in without global_var).
    static mx::Dictionary shared_memory();

private:
    static void bind_writers(mx::ClassBinder<Lib_io_load_save>& b);
    void _ready();
    // The node made from an entry whose node is missing, or nullptr (with a line) when the
    // entry names no usable scene or parent. `parent`: the entry's parent when the caller
    // has found it already.
    mx::Node* create_loaded_node(const mx::String& path, const mx::Dictionary& state,
                                 mx::Node* parent = nullptr) const;
    // The state's "parent", a dead units' container read as the living ones'.
    static mx::String parent_path_of(const mx::Dictionary& state);
};
