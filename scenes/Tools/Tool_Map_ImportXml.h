// `Tool_Map_ImportXml`: an editor tool with three jobs on a war scene: `run` imports a
// scenario file (players, units and buildings added to the scene, map cells and the cell
// list painted into the main tile layer's editor layer), `runexport` writes the scene back
// into the scenario file, `runConvertMotorix4` dumps the used cells of a tile layer.
#pragma once

#include "scenes/Tools/ToolSupport.h"

class WarMap;
class Unit;
class MapCell;

class Tool_Map_ImportXml : public mx::Node {
    MX_CLASS(Tool_Map_ImportXml, mx::Node)
public:
    ~Tool_Map_ImportXml() override;

    bool run = false;
    bool runexport = false;
    bool runexportCommented = true;
    mx::String convertFileName = "convToMotorix4.txt";
    mx::String convertNodeSource = "";
    bool runConvertMotorix4 = false;
    mx::String xmlFileName = "assets/data/nome.xml";
    mx::String scenarioTitle = "";
    bool import_players = true;
    bool import_units = true;
    bool import_mapcells_xml = true;
    bool import_mapcells_ini = true;

    void init_tool();
    void run_tool(bool value);
    void runExport_tool(bool value);
    void runConvert_Motorix4(bool value);
    void load_game_xmlWargame(const mx::String& filename, const mx::String& scenarioTitle);
    void buildFromDictionary();
    mx::Node* buildMapSingleUnit(const mx::String& unit_name, const mx::String& unit_type, mx::Node* node_player,
                                 int64_t row, int64_t col, const mx::Variant& directionStr);
    mx::Node* buildMapSingleCell(const mx::String& cell_name, const mx::String& cell_type, int64_t category,
                                 int64_t row, int64_t col, const mx::Variant& playerOwnerName);
    void setBackground(const mx::Variant& texture);
    mx::Array splitAlsoBlankToken(const mx::String& source, const mx::String& separator) const;

    bool get_run() const { return run; }
    bool get_runexport() const { return runexport; }
    bool get_runConvertMotorix4() const { return runConvertMotorix4; }
    global_var* tool_global_var() const { return services_.gv; }
    // The cell list file of the scenario read last ("" when its name is unfit for a path).
    mx::String cell_list_file() const;

private:
    void _ready();
    // A switch's setter: binds when needed, runs the job when switched on, then the end.
    void run_switch(bool value, bool& flag, bool needs_editor_layer, void (Tool_Map_ImportXml::*job)());
    void import();
    void export_scenario();
    void dump_tiles();
    mx::Dictionary content() const;
    mx::Node* player_for(const mx::String& player);
    void build_units(const mx::Dictionary& units);
    void build_cell_list();
    void build_map_cells(const mx::Dictionary& cells);
    mx::Node* instance_of(const mx::String& path) const;
    ToolServices services_;
    mx::WeakRef<mx::Node> sceneRoot_;
    WarMap* warMapModel = nullptr;
    Unit* unitModel = nullptr;
    MapCell* mapCellModel = nullptr;
};
