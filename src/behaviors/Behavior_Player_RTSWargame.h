// `Behavior_Player_RTSWargame`: the computer opponent of the province map's resource-and-army
// mode, a child of the player it drives. When ready it prepares a decision tree from its
// dataset (kept in the per-user data folder; the tree takes no part in its decisions); at the
// game's init it fills the player's armies, at the start it founds the first city for free,
// and on each planning step it weighs its fixed quotas (buildings and units by model, ready
// armies, conquered buildings), records the task it starts as a world action, and builds,
// recruits, upgrades, attacks a building or defends a threatened cell.
#pragma once

#include <memory>

#include "engine/scene/Node.h"

class Lib_AI_DecisionTree;
class Lib_AI_WorldAction;
class Lib_math_dataset;
class Map;
class Player;

class Behavior_Player_RTSWargame : public mx::Node {
    MX_CLASS(Behavior_Player_RTSWargame, mx::Node)
public:
    inline static const mx::String TASK_NOTHING = "NOTHING", TASK_CREATE_BUILDING = "CREATE_BUILDING",
                                   TASK_CREATE_UNIT = "CREATE_UNIT", TASK_UPGRADE_UNIT = "UPGRADE_UNIT",
                                   TASK_ATTACK = "ATTACK", TASK_DEFEND = "DEFEND";
    inline static const mx::String TRACE = "Behaviour_Player_RTSWargame:";
    inline static const mx::String TREE_FOLDER = "assets/data/AI_MachineLearning/";
    inline static const mx::String USER_TREE_FOLDER = "user://AI_MachineLearning/";
    static constexpr int64_t UNIT_MODEL_WORKER = 0, UNIT_MODEL_ARMY = 1;
    static constexpr int64_t unit_module_index_worker = 0, unit_module_index_infantry = 1,
                             unit_module_index_archer = 2, unit_module_index_cavalry = 3;
    // The count of elements a share is measured against.
    static constexpr int64_t PRIORITY_ELEMENTS = 9;

    // ---- settings -----------------------------------------------------------------------
    bool disabled = false;
    mx::String AI_Dataset_File = "";
    bool useStrategic_mapCellConquest = true;
    mx::Array building_models, unit_models, unit_module_classes;
    mx::Array unit_module{int64_t(0), int64_t(0), int64_t(0), int64_t(0)};
    mx::Array unit_module_dict_name{mx::String("UnitsWorkers"), mx::String("UnitsInfantry"),
                                    mx::String("UnitsArcher"), mx::String("UnitsCavalry")};
    mx::Array building_models_targetQuota, unit_models_targetQuota;
    double unit_module_targetQuota = 0, attacked_building_targetQuota = 0;

    // ---- working state ------------------------------------------------------------------
    mx::WeakRef<mx::Node> playerToControl;
    std::shared_ptr<Lib_AI_DecisionTree> AI_Engine;
    std::shared_ptr<Lib_math_dataset> dataset;
    mx::Array building_models_counter, unit_models_counter;
    int64_t unit_module_counter = 0, attacked_building_counter = 0;
    // The last planning step's task ("" before the first).
    mx::String lastTask = "";

    ~Behavior_Player_RTSWargame() override;

    void initGame();
    void startGame();
    void actionLookAround(double delta);
    mx::String toStringDebug();
    void spriteIsDead(mx::Node*) {}
    bool isArmyReady(mx::Node* unit) const;
    void setActionInProgress(Lib_AI_WorldAction* request);
    // The request of the last task started, or nullptr.
    Lib_AI_WorldAction* currentRequest() const { return request_; }

    // The player's events.
    void _on_CreateSprite(mx::Node* player, mx::Node* obj);
    void _on_UpgradeSprite(mx::Node* player, mx::Node* obj);
    void _on_unit_LookAround_In(mx::Node* player, mx::Node* sprite, mx::Node* targetObj);
    void _on_unit_LookAround_Out(mx::Node* player, mx::Node* sprite, mx::Node* targetObj);
    void _on_Nothing(mx::Node*, mx::Node*) {}
    void _on_AttackedByPlayer(mx::Node*, mx::Node*, const mx::Variant&) {}

    // An item's priority: its share less its count as a share of the elements.
    static double priority(double share, int64_t count);
    // The index of the first strictly greatest priority, from -64000 up; -1 for none above it.
    static int bestPriority(const std::vector<double>& priorities);

private:
    void _ready();
    void prepare();
    Player* player() const;
    Map* map() const;
    mx::Node* templateOf(const mx::Variant& model) const;
    mx::Variant quota(const mx::Array& quotas, int i) const;
    bool cellFree(mx::Vector2 cell) const;
    mx::Vector2 cellCentre(mx::Vector2 cell) const;
    mx::Node* firstIdleWorker() const;
    void trace(const mx::String& text) const;
    void traceLookAround(const char* handler, mx::Node* sprite, mx::Node* targetObj) const;
    // The task parts of a planning step.
    void createBuilding(mx::Node* generating);
    void defend();
    void attack();
    void createUnit(mx::Node* generating);
    void upgradeUnit(mx::Node* candidate);
    int64_t moduleTarget(int i) const;
    void addModuleUnits(mx::Node* army, int module, int64_t count);

    Lib_AI_WorldAction* request_ = nullptr;
    mx::Variant buildingToBuild_, unitToRecruit_;
};
