/*
 * Drives one unit through its life: wiring its nodes, starting a scenario, acting each tick,
 * closing a turn and becoming a corpse. `_ready` must run first, since it stores the default
 * allowances that `initGameScenario` and `closeDayTurn` restore. Each tick `giveLife` refreshes
 * display and flags, asks `isMyDayTurn`, runs the look, follow, move and attack steps and, in turn
 * mode, counts ticks until `isEndedTheTurn` holds. Computer units share one booking stored as a
 * property of the session node, taken and handed back in `giveLife`, so a unit that leaves play
 * must release it. The `lifeDayLastTick_` flags carry events between the attack steps, the
 * animation choice and the end-of-turn test.
 */
#include "src/AppGames/Bellatrox/Unit.h"

#include <cmath>

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/render/Texture.h"
#include "engine/scene/PackedScene.h"
#include "engine/tilemap/TileMap.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_Astar.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

MX_REGISTER_CLASS(Unit)

void Unit::_bind(mx::ClassBinder<Unit>& b) {
// A static constexpr has no member pointer to bind, so each constant is exposed through its own
// instance of the `k_` template getter. The property name is the constant's own name, so renaming
// one changes the name it is looked up by.
#define C(n) b.property(#n, &Unit::k_<Unit::n>)
    C(CATEGORY_KING); C(CATEGORY_GENERAL); C(SEVERITY_VERYLOW); C(SEVERITY_LOW); C(SEVERITY_MEDIUM); C(SEVERITY_HIGH);
    C(DISTANCEQ_ADJACENTCELLS); C(MINIMUM_ADJACENT_DISTANCEQ); C(DAYSOFBUSY_BEFORELOOKAROUND_TURNBASED);
    C(DAYSOFBUSY_BEFORELOOKAROUND_REALTIME); C(DAYSOFIDLE_BEFORERETURNINGHOME_TURNBASED);
    C(DAYSOFIDLE_BEFORERETURNINGHOME_REALTIME); C(MAX_EXPERIENCE); C(PANIC_DAMAGEFORNEAREST);
#undef C
    b.property("DRAW_COLOR_DEFAULT", &Unit::get_DRAW_COLOR_DEFAULT);
    b.property("DRAW_COLOR_BLOOD_ARRAY", &Unit::get_DRAW_COLOR_BLOOD_ARRAY);
    b.property("peerMethods", &Unit::get_peerMethods);
    bind_texts(b);
// Binds the data member itself under its own name. Nodes are read and written by property name
// elsewhere in this code, so a renamed field also changes that outside name.
#define F(n) b.property(#n, &Unit::n)
    F(DAYSOFBUSY_BEFORELOOKAROUND); F(DAYSOFIDLE_BEFORERETURNINGHOME); F(MAX_ATTEMPTS_APPROACH_NOTFREECELL);
    F(MINIMUM_LIFEPOINTS_ALARM); F(MEDIUM_LIFEPOINTS_ALARM);
    F(moveDistancePoints); F(attackAttempts); F(attackRangeQ); F(attackRangeSkipLineOfFire); F(lookAroundDistance);
    F(accessOnlySpecificCellCategory); F(disableChangeDir); F(useOutOfSupplyLogic); F(bookmarkPath); F(bookmarkTexture);
    F(experience); F(alarmLevel); F(moveDistancePointsDefault); F(attackAttemptsDefault); F(moveTurnSteps);
    F(clockCycleForEachTurn); F(busyDays); F(idleDays); F(actionLookAround_Counter); F(loc_last); F(loc_last_last);
    F(fkHomeLoc); F(fkTargetLoc); F(fkTargetListLoc); F(problemsWhileFollowingPathToTargetLoc); F(fkUnitToFollow);
    F(fkUnitToFollowRowOffset); F(fkUnitToFollowColOffset); F(fkUnitToAttack); F(lastAttackedUnit);
    F(lastAttackedByUnit); F(aroundUnits); F(howManyNearFriends); F(howManyNearEnemies); F(isAlone);
    F(nearAddedPointLoc); F(isInAddedPointLoc); F(isNearAddedPointLoc); F(isNearFriendCity); F(isOutOfSupply);
    F(nearSupplyLoc); F(pathToSupplyLoc); F(cell_player_color_type_index);
    F(lifeDayLastTick_hasMoved); F(lifeDayLastTick_hasAttacked); F(lifeDayLastTick_hasAttacked_Animation);
    F(lifeDayLastTick_hasAttacked_Fired); F(lifeDayLastTick_hasAttacked_SoundEffect);
    F(lifeDayLastTick_hasAttacked_DamageEffect); F(lifeDayLastTick_hasAttacked_BloodEffect);
    F(lifeDayLastTick_hasBeenDamaged); F(lifeDayLastTick_hasBeenDamagedPoints);
    F(lifeDayLastTick_hasInflictedDamagedPoints); F(lifeDayLastTick_hasChangedObjBag); F(lifeDayLastTick_hasSuffered);
    F(lifeDayLastTick_hasBeenHealed); F(lifeDayLastTick_isPanic); F(lifeDayLastTick_hasBeenFlankAttacked);
    F(lifeDayLastTick_hasDied);
#undef F
#define M(n) b.method(#n, &Unit::n)
    M(initGameScenario); M(isMyDayTurn); M(_processAsyncTasks); M(isEndedTheTurn); M(ifAttackDamageCompleted);
    M(closeDayTurn); M(updateBookmarkPos); M(actionLookAround); M(actionFollowUnit); M(actionMoveToTargetLoc);
    M(_updateAnimatedSpriteAttack); M(_updateAnimatedSpriteFireBullet); M(_updateAnimatedSpriteSoundEffect);
    M(_updateAnimatedSpriteDamageEffect); M(getLoc); M(isStaticUnit); M(isMovableInThisTurn);
    M(isAttackReadyInThisTurn); M(isUsableInThisTurn); M(computeSupplyStatus); M(holdsBooking);
#undef M
    bind_predicates(b);
    bind_orders(b);
    bind_sight(b); bind_alarm(b); bind_combat(b); bind_lookaround(b);
    bind_cellchange(b);
    b.ready(&Unit::_ready);
}

namespace {

// Reads a property by name and answers nil when the node is null or lacks the property, so callers
// can ask an optional session or node without testing it first.
Variant prop(Node* n, const char* p) { return n && n->has_property(p) ? n->get(p) : Variant(); }

// Null when there is no global state, no grid set, or the grid node is not a tile map; callers
// then skip the marker work.
mx::TileMap* grid_layer() {
    global_var* g = get_global_var();
    return g ? dynamic_cast<mx::TileMap*>(g->mapGrid.get()) : nullptr;
}

}  // namespace

// ---- helpers -------------------------------------------------------------------------------

Array Unit::get_DRAW_COLOR_BLOOD_ARRAY() const {
    Array a;
    // The order matters to index users: colour 1 lands at index 0 and colour 5 at index 4.
    for (const String& c : {DRAW_COLOR_BLOOD_1, DRAW_COLOR_BLOOD_2, DRAW_COLOR_BLOOD_3, DRAW_COLOR_BLOOD_4, DRAW_COLOR_BLOOD_5})
        a.push_back(c);
    return a;
}

WarMap* Unit::war_map() const { return dynamic_cast<WarMap*>(map.to_object()); }

Node* Unit::session() const {
    // The unit's own session wins; the global one is the fallback, and the result can still be
    // null.
    if (Node* s = dynamic_cast<Node*>(gameSession.to_object())) return s;
    global_var* g = get_global_var();
    return g ? g->gameSession.get() : nullptr;
}

bool Unit::turn_mode() const {
    global_var* g = get_global_var();
    // With no global state the unit counts as being in turn mode.
    return !g || !g->realtimeMode;
}

bool Unit::mixed_mode() const { return prop(session(), "mixedMode").to_bool(); }

bool Unit::holdsBooking() const {
    Node* s = session();
    // Compares object identity, so a free booking or one held by another unit answers false.
    return s && prop(s, "turnBasedCurrentSpriteActionBooking").to_object() == this;
}

void Unit::release_booking() {
    // Clears the booking only when the feature is on and this unit is the holder, so a dying unit
    // can't cancel another unit's booking.
    Node* s = session();
    if (s && prop(s, "turnBased_ActionBooking_feature").to_bool() && holdsBooking())
        s->set("turnBasedCurrentSpriteActionBooking", Variant());
}

MapCell* Unit::getLoc() const {
    WarMap* m = war_map();
    if (!m) return nullptr;
    // `world_to_map` gives x as the column and y as the row, while the map's `getLoc` takes the
    // row first, hence the swap: (3, 5) asks for row 5, column 3.
    Vector2 c = m->world_to_map(get_position());
    return m->getLoc(int64_t(c.y), int64_t(c.x));
}

void Unit::place_on_cell_centre() {
    WarMap* m = war_map();
    if (!m) return;
    Vector2 c = m->world_to_map(get_position());
    // `map_to_world` gives the cell's origin, so half a cell is added to reach its centre. This
    // removes any offset left by a walk that stopped part way.
    set_position(m->map_to_world(c) + m->_half_cell_size);
}

void Unit::show_owner_flag(Node* flag) {
    Variant tex = WarMap::flagTextureOf(getOwnerPlayer());
    // A nil texture leaves whatever flag the node already shows.
    if (flag && !tex.is_nil()) flag->set("texture", tex);
}

void Unit::set_grid_marker() {
    mx::TileMap* grid = grid_layer();
    // The marker goes on `loc_last`, the remembered cell, not on the cell under the current
    // position. Nothing is drawn when that cell or its row is unset.
    auto* cell = dynamic_cast<MapCell*>(loc_last.to_object());
    if (!grid || !cell || !cell->row.is_num()) return;
    // The owner's colour tile marks a unit that can still move; otherwise -1 is written. A colour
    // index that was never looked up is not a number and also gives -1.
    const int tile = isMovableInThisTurn() && cell_player_color_type_index.is_num()
                         ? int(cell_player_color_type_index.to_int()) : -1;
    grid->set_cell(int(cell->col.to_int()), int(cell->row.to_int()), tile);
}

// ---- ready ---------------------------------------------------------------------------------

void Unit::_ready() {
    type = "Unit";
    data_dict["type"] = type;
    fkSoundFireDisabled = true;
    // Keeps the configured allowances before any cell bonus is added. Every turn restarts from
    // these two values, and `isStaticUnit` tests the move default against 0, so capturing them
    // after a bonus would make the bonus permanent.
    attackAttemptsDefault = attackAttempts;
    moveDistancePointsDefault = moveDistancePoints;
    global_var* g = get_global_var();
    if (g) {
        node_debugText = g->getTreeNode(g->current_scene.get() ? g->current_scene.get()->get_parent() : nullptr,
                                        "Scene/UserInterface/UserInterfaceCanvasLayer/Panel_Debug");
        if (Node* cache = g->resourcePreloader.get(); cache && cache->has_method("get_resource")) {
            experienceStar1 = cache->call("get_resource", String("unit_experienceStar1"));
            experienceStar2 = cache->call("get_resource", String("unit_experienceStar2"));
            experienceStar3 = cache->call("get_resource", String("unit_experienceStar3"));
        }
    }
    node_app6a = get_node("Sprite_APP6A");
    node_experience = get_node("Sprite_Experience");
    node_panicSpread = get_node("Sprite_PanicSpread");
    node_flankAttack = get_node("Sprite_FlankAttack");
    node_outOfSupply = get_node("Sprite_OutOfSupply");
    node_bookmarkAnchor = get_node("Position2D_Bookmark");
    node_selection = get_node("SelectionAnimatedSprite");
    node_movable = get_node("Sprite_Movable");
    node_attackAvailable = get_node("Sprite_AttackAvailable");
    node_fireEmitter = get_node("Emitters/FireEmitter");
    setup_bookmark();
    if (Node* pic = node_animatedSprite.get()) show_owner_flag(pic->get_node("Flag"));
    setup_path_engine();
    get_state();
    if (mx::TileMap* grid = grid_layer()) {
        auto ts = grid->get_tileset();
        // The lookup needs `ownerPlayerName` to be set by now. Without a tile set the index is -1,
        // the same value `set_grid_marker` writes for a unit that can't move.
        cell_player_color_type_index = ts ? ts->find_tile_by_name("color_" + ownerPlayerName) : -1;
    }
}

void Unit::setup_bookmark() {
    // A "Bookmark" child placed in the unit's scene takes precedence, and `bookmarkTexture` is
    // then not used. Otherwise one is built from the shared scene, but only when a texture is set.
    if (Node* own = get_node("Bookmark")) {
        node_bookmark = own;
        updateBookmarkPos();
        if (auto* label = dynamic_cast<mx::CanvasItem*>(node_label.get())) label->set_visible(true);
        return;
    }
    if (bookmarkTexture.is_nil()) return;
    global_var* g = get_global_var();
    Variant cls = g ? g->getClassFromShareMem(BOOKMARK_SCENE) : Variant();
    auto scene = std::dynamic_pointer_cast<mx::PackedScene>(cls.to_shared_object());
    Node* bm = scene ? scene->instance() : nullptr;
    if (!bm) return;
    bm->set("texture", bookmarkTexture);
    if (Node* label = bm->get_node("Label")) label->set("text", get_name());
    // `g` needs no test here: the scene came through it, so a non-null `bm` implies a non-null
    // `g`. The bookmark takes the map background's scale when there is one.
    if (Node* bg = g->mapBackground.get(); bg && bg->has_property("scale")) bm->set("scale", bg->get("scale"));
    node_bookmark = bm;
    updateBookmarkPos();
    add_child(bm);
}

void Unit::setup_path_engine() {
    WarMap* m = war_map();
    if (!m) {
        // A map that is not a `WarMap` has no list of local engines here, so the unit takes that
        // map's own engine whatever its access limits.
        if (auto* plain = dynamic_cast<Map*>(map.to_object())) AI_Astar = plain->get_AI_Astar();
        return;
    }
    // A unit with no cell category limit (-1) and no denied access can share the map's common
    // engine. Any other unit needs an engine of its own kind, because the passable cells differ.
    if (accessOnlySpecificCellCategory == -1 && moveAccessDenied == 0) {
        AI_Astar = m->get_AI_Astar();
        return;
    }
    mx::print_line("Unit " + get_name() + " is using a local AI_Astar engine moveAccessDenied=" +
                   std::to_string(moveAccessDenied));
    const String desc = getCategoryDesc();
    // The key is the category description up to its first underscore, so "A_B" and "A_C" share the
    // engine "A". A description without an underscore is used whole.
    const String key = desc.substr(0, desc.find('_'));
    global_var* g = get_global_var();
    Variant cached = g ? g->getEngineFromShareMem(key) : Variant();
    // The shared store can hold an engine that belongs to another map. Reuse is allowed only if
    // this map's list contains it; otherwise a new engine is built and replaces the stored one.
    if (!cached.is_nil() && m->AI_Astar_local_engines.has(cached)) {
        AI_Astar = cached;
        return;
    }
    auto engine = std::make_shared<Lib_AI_Astar>();
    // The first unit of a key supplies the sprite template, and later units with that key on this
    // map reuse the engine as it stands.
    if (g && !get_filename().empty()) engine->spriteTemplate = g->getClassTemplateFromShareMem(get_filename());
    Variant v(std::static_pointer_cast<mx::Object>(engine));
    // The map's list and the shared store must both receive the engine: the store finds it by key,
    // and the list proves it belongs to this map.
    m->AI_Astar_local_engines.push_back(v);
    if (g) g->setEngineInShareMem(key, v);
    AI_Astar = v;
}

// ---- bookmark ------------------------------------------------------------------------------

void Unit::updateBookmarkPos() {
    auto* bm = dynamic_cast<mx::Node2D*>(node_bookmark.get());
    if (!bm) return;
    node_bookmarkAnchor = get_node("Position2D_Bookmark");
    WarMap* m = war_map();
    // Offsets scale with the cell height, or 64 without a war map. At 64 the symbol view puts the
    // bookmark at -80 (one cell and a quarter up), and the normal view without an anchor puts it
    // at -64.
    const double h = m ? m->get_cell_size().y : 64;
    const bool app6a = m && m->view_App6A_mode;
    if (!app6a && node_bookmarkAnchor.get())
        bm->set_position(dynamic_cast<mx::Node2D*>(node_bookmarkAnchor.get())
                             ? dynamic_cast<mx::Node2D*>(node_bookmarkAnchor.get())->get_position()
                             : Vector2(0, -h));
    else if (app6a) bm->set_position(Vector2(0, -h - h / 4));
    else bm->set_position(Vector2(0, -h));
    // The label rises with the bookmark by two thirds of the texture height, keeping its own x. A
    // bookmark at y -64 with a texture 48 high puts the label at -96. The label may be a 2D node
    // or a control with `rect_position`, so both are handled.
    auto tex = std::dynamic_pointer_cast<mx::Texture>(prop(bm, "texture").to_shared_object());
    if (auto* label = dynamic_cast<mx::Node2D*>(node_label.get()); label && tex)
        label->set_position(Vector2(label->get_position().x, bm->get_position().y - tex->get_height() * 2.0 / 3.0));
    else if (Node* l = node_label.get(); l && tex && l->has_property("rect_position")) {
        Vector2 p = l->get("rect_position").to_vector2();
        l->set("rect_position", Vector2(p.x, bm->get_position().y - tex->get_height() * 2.0 / 3.0));
    }
}

// ---- scenario start ------------------------------------------------------------------------

void Unit::initGameScenario(const Variant&) {
    // Turn pacing is the starting point. Turn mode then allows 0 attempts at an occupied cell, and
    // pure real time switches to the longer waits of 60 and 180. Mixed mode while in real time
    // keeps the turn waits but also keeps the 5 attempts.
    DAYSOFBUSY_BEFORELOOKAROUND = DAYSOFBUSY_BEFORELOOKAROUND_TURNBASED;
    MAX_ATTEMPTS_APPROACH_NOTFREECELL = 5;
    DAYSOFIDLE_BEFORERETURNINGHOME = DAYSOFIDLE_BEFORERETURNINGHOME_TURNBASED;
    if (turn_mode()) MAX_ATTEMPTS_APPROACH_NOTFREECELL = 0;
    else if (!mixed_mode()) {
        DAYSOFBUSY_BEFORELOOKAROUND = DAYSOFBUSY_BEFORELOOKAROUND_REALTIME;
        DAYSOFIDLE_BEFORERETURNINGHOME = DAYSOFIDLE_BEFORERETURNINGHOME_REALTIME;
    }
    // Back to the defaults before the cell bonus is added below, so starting a scenario again does
    // not add the bonus twice.
    moveDistancePoints = moveDistancePointsDefault;
    attackAttempts = attackAttemptsDefault;
    idleDays = busyDays = clockCycleForEachTurn = 0;
    // Both remembered cells are emptied before the position is set, so nothing from an earlier
    // scenario is left; `loc_last` is filled from the cell found afterwards.
    loc_last = loc_last_last = Variant();
    setPosition(get_position());
    MapCell* cell = getLoc();
    fkHomeLoc = Variant(cell);
    loc_last = Variant(cell);
    problemsWhileFollowingPathToTargetLoc = 0;
    actionLookAround_Counter = 0;
    WarMap* m = war_map();
    // The bonus counts only if the cell found is the very object the map stores at that row and
    // column. Only a positive bonus is applied here, whereas `closeDayTurn` applies negative ones
    // too.
    const bool on_grid = cell && m && m->getStoredLoc(cell->row.to_int(), cell->col.to_int()) == cell;
    if (on_grid && cell->getMoveVelocityAddedPoints() > 0 && !isStaticUnit())
        moveDistancePoints += cell->getMoveVelocityAddedPoints();
    if (useOutOfSupplyLogic) computeSupplyStatus();
    actionInProgress = Variant();
    get_state();
    resetSightArea();
    setDirectionVector(direction_vec);
    _updateAnimatedSprite();
    if (Node* app = node_app6a.get()) show_owner_flag(app->get_node("Flag"));
}

// ---- who may act ---------------------------------------------------------------------------

bool Unit::isMyDayTurn() const {
    // Pause and death refuse first, and real time then admits any living unit. In turns an
    // ownerless unit may act at once; otherwise the owner must have the turn.
    global_var* g = get_global_var();
    if ((g && g->GAME_PAUSE) || !isAliveUnit()) return false;
    if (g && g->realtimeMode) return true;
    Node* owner = getOwnerPlayer();
    if (!owner) return true;
    if (!owner->has_method("isMyDayTurn") || !owner->call("isMyDayTurn").to_bool()) return false;
    // A computer unit whose turn has ended still passes while it holds the booking, because it
    // needs one more chance in `giveLife` to hand it back. Refusing it there would leave the
    // booking taken and block the others.
    const bool holds = holdsBooking();
    if (getCpu()) {
        if (isEndedTheTurn() && !holds) return false;
    } else if (!isUsableInThisTurn()) {
        return false;
    }
    Node* s = session();
    if (!s || !prop(s, "turnBased_ActionBooking_feature").to_bool()) return true;
    // With booking on, the unit may act if nobody holds the booking or if it does itself.
    return prop(s, "turnBasedCurrentSpriteActionBooking").to_object() == nullptr || holds;
}

// ---- the tick ------------------------------------------------------------------------------

void Unit::giveLife(double delta) {
    // Runs before the turn check, so view changes, key handling and event flags are also processed
    // for units that may not act now.
    _processAsyncTasks(delta);
    if (!isMyDayTurn()) return;
    Node* s = session();
    const bool turns = turn_mode();
    const bool booking = s && prop(s, "turnBased_ActionBooking_feature").to_bool();
    // The first computer unit to get here with the booking free takes it. From then on
    // `isMyDayTurn` refuses the others until it is released, so they act one after another.
    if (turns && getCpu() && getOwnerPlayer() && booking &&
        prop(s, "turnBasedCurrentSpriteActionBooking").to_object() == nullptr) {
        s->set("turnBasedCurrentSpriteActionBooking", Variant(this));
        s->set("turnBasedCurrentSpriteActionBookingTimeStart", mx::Clock::system_time_msecs());
    }
    actionLookAround(delta);
    actionFollowUnit(delta);
    actionMoveToTargetLoc(delta);
    actionAttack(delta);
    // A step above may have killed or released the unit.
    if (!isAliveUnit() || !is_inside_tree()) return;
    global_var* g = get_global_var();
    if (g && g->DEBUG && g->debugActionMode)
        _speak(mx::str(actionInProgress) + " busy:" + std::to_string(busyDays) + " pb:" +
               std::to_string(problemsWhileFollowingPathToTargetLoc) + " look:" + std::to_string(actionLookAround_Counter));
    if (turns) {
        // Counts only ticks in which the unit was allowed to act, since the early return above
        // skips this line.
        ++clockCycleForEachTurn;
        // Each half needs both a goal and an allowance: a target cell with 0 move points left
        // counts as nothing to walk.
        const bool nothing_to_walk = fkTargetLoc.to_object() == nullptr || moveDistancePoints <= 0;
        const bool nothing_to_attack = fkUnitToAttack.to_object() == nullptr || attackAttempts <= 0;
        if (getCpu() && nothing_to_walk && nothing_to_attack) {
            // Jumps the counter to the full budget so an idle computer unit does not wait out its
            // remaining ticks. With a budget of 60, a unit idle at tick 7 goes straight to 60 and
            // can end its turn in this same tick, provided its attack damage is settled. The
            // fallback of 60 must match the one in `isEndedTheTurn`.
            clockCycleForEachTurn = s ? prop(s, "clockCycleForEachTurnDefault").to_int() : 60;
            place_on_cell_centre();
        }
        // Hands the booking over once the budget is spent and any attack has finished, and counts
        // the unit as moved. The unit is then centred on its cell and turned towards its attack
        // target.
        if (getCpu() && getOwnerPlayer() && booking && holdsBooking() && isEndedTheTurn()) {
            s->set("turnBasedCurrentSpriteActionBooking", Variant());
            s->set("currentUnitsMoved", prop(s, "currentUnitsMoved").to_int() + 1);
            place_on_cell_centre();
            if (auto* target = dynamic_cast<Unit*>(fkUnitToAttack.to_object())) {
                setDirectionVector((target->get_position() - get_position()).normalized());
                _updateAnimatedSprite();
            }
        }
    } else {
        actionCommit(delta);
    }
}

void Unit::_processAsyncTasks(double) {
    WarMap* m = war_map();
    auto* app = dynamic_cast<mx::CanvasItem*>(node_app6a.get());
    auto* pic = dynamic_cast<mx::CanvasItem*>(node_animatedSprite.get());
    auto* pic2 = dynamic_cast<mx::CanvasItem*>(node_animatedSprite2.get());
    if (app && m) {
        // The symbol's visibility doubles as the record of the last view applied, so the switch
        // work runs only on the tick when the map's mode and the symbol disagree.
        if (m->view_App6A_mode && !app->is_visible()) {
            updateBookmarkPos();
            app->set_visible(true);
            if (Node* p = node_animationPlayer.get(); p && p->has_method("stop")) p->call("stop");
            if (pic) pic->set_visible(false);
            if (pic2) pic2->set_visible(false);
            if (Node* p2 = node_animationPlayer2.get(); p2 && p2->has_method("stop")) p2->call("stop");
        } else if (!m->view_App6A_mode && app->is_visible()) {
            updateBookmarkPos();
            app->set_visible(false);
            if (pic) pic->set_visible(true);
            if (pic2) pic2->set_visible(true);
        }
    }
    // Bookmarks show only while no unit is selected on the map.
    if (auto* bm = dynamic_cast<mx::CanvasItem*>(node_bookmark.get()); bm && m)
        bm->set_visible(m->userSelectedUnit.get() == nullptr);
    global_var* g = get_global_var();
    // The view is brought up to date above even when paused, ended or disabled; input and event
    // handling stop here.
    if ((g && (g->GAME_PAUSE || g->GAME_END)) || disabled) return;
    if (m && m->userSelectedUnit.get() == this && is_visible()) _handle_ui_controller();
    // In mixed mode, an attack made or damage taken during real time asks the session to return to
    // turns.
    if (g && !g->realtimeMode) {
        // turn mode: nothing to switch
    } else if (mixed_mode() && (lifeDayLastTick_hasAttacked || lifeDayLastTick_hasBeenDamaged)) {
        if (Node* s = session(); s && s->has_method("setRealtimeMode")) s->call("setRealtimeMode", false);
    }
    // Read after the possible switch above, so that if the session has just gone to turns, the
    // flags below are kept for the turn instead of being cleared.
    const bool realtime = g && g->realtimeMode;
    // In real time these events last one tick. In turns they stay set until `closeDayTurn`, which
    // needs the damage flag to decide the next turn's movement.
    if (realtime) {
        lifeDayLastTick_hasBeenDamaged = false;
        lifeDayLastTick_hasBeenDamagedPoints = 0;
        lifeDayLastTick_isPanic = false;
        lifeDayLastTick_hasBeenFlankAttacked = false;
    }
    // Death takes precedence over an attack, and an attack over a move, so a unit that fought and
    // died in the same tick shows the dying action.
    if (lifeDayLastTick_hasDied) {
        set_action(STATE_ACTION_DIE);
        _updateAnimatedSprite();
    } else if (lifeDayLastTick_hasAttacked) {
        // Real time drops the whole attack chain at once, so the fight action is set once per
        // attack. In turns the flags remain, because `ifAttackDamageCompleted` reads them.
        if (realtime)
            lifeDayLastTick_hasAttacked = lifeDayLastTick_hasAttacked_Animation = lifeDayLastTick_hasAttacked_Fired =
                lifeDayLastTick_hasAttacked_SoundEffect = lifeDayLastTick_hasAttacked_DamageEffect =
                    lifeDayLastTick_hasAttacked_BloodEffect = false;
        set_action(STATE_ACTION_FIGHT);
        _updateAnimatedSprite();
    } else if (lifeDayLastTick_hasMoved && realtime) {
        lifeDayLastTick_hasMoved = false;
    }
}

// ---- end of the unit's turn ----------------------------------------------------------------

bool Unit::isEndedTheTurn() const {
    // Disabled or dead units count as finished, so nothing waits for them.
    if (disabled || !isAliveUnit()) return true;
    Node* s = session();
    const int64_t budget = s ? prop(s, "clockCycleForEachTurnDefault").to_int() : 60;
    // Spending the ticks is not enough: an attack still under way holds the turn open until its
    // damage has shown or its shot has timed out.
    return clockCycleForEachTurn >= budget && ifAttackDamageCompleted();
}

bool Unit::ifAttackDamageCompleted() const {
    // Without an attack there is nothing to wait for, and a shown damage effect settles it. After
    // a shot, the wait for that effect is limited to `FIRE_TIMEOUT_MS`: fired at 10000, the answer
    // is false at 14999 and true at 15000. Before the shot the answer is false.
    if (!lifeDayLastTick_hasAttacked) return true;
    if (lifeDayLastTick_hasAttacked_DamageEffect) return true;
    if (lifeDayLastTick_hasAttacked_Fired) {
        if (mx::Clock::system_time_msecs() - last_fired_bullet_time_ms < FIRE_TIMEOUT_MS) return false;
        mx::print_line("Unit:isEndedTheTurn():" + get_name() +
                       " has attacked (fired) but still no DamageEffect!!! Timeout -> End this turn");
        return true;
    }
    return false;
}

// ---- close of turn -------------------------------------------------------------------------

void Unit::clear_turn_flags() {
    // Every `lifeDayLastTick_` flag is reset here, so a newly added one belongs in this chain too,
    // or it would carry over into the next turn.
    lifeDayLastTick_hasMoved = lifeDayLastTick_hasAttacked = lifeDayLastTick_hasAttacked_Animation =
        lifeDayLastTick_hasAttacked_Fired = lifeDayLastTick_hasAttacked_SoundEffect =
            lifeDayLastTick_hasAttacked_DamageEffect = lifeDayLastTick_hasAttacked_BloodEffect =
                lifeDayLastTick_hasBeenDamaged = lifeDayLastTick_hasChangedObjBag = lifeDayLastTick_hasSuffered =
                    lifeDayLastTick_hasBeenHealed = lifeDayLastTick_isPanic = lifeDayLastTick_hasBeenFlankAttacked =
                        lifeDayLastTick_hasDied = false;
    lifeDayLastTick_hasBeenDamagedPoints = lifeDayLastTick_hasInflictedDamagedPoints = 0;
}

void Unit::closeDayTurn() {
    // Allowances are rebuilt in a fixed order: defaults, cell bonus, then the penalties. The
    // penalties come last so that a bonus can't give movement back to a damaged or unsupplied
    // unit.
    moveDistancePoints = moveDistancePointsDefault;
    moveTurnSteps = 0;
    attackAttempts = attackAttemptsDefault;
    if (Node* owner = getOwnerPlayer()) {
        // Collision settings are taken again from the owner, so a unit that changed sides follows
        // its new owner from the next turn.
        if (owner->has_property("collision_layer")) set_collision_layer(uint32_t(owner->get("collision_layer").to_int()));
        if (owner->has_property("collision_mask")) set_collision_mask(uint32_t(owner->get("collision_mask").to_int()));
    }
    if (MapCell* cell = getLoc()) {
        const int64_t bonus = cell->getMoveVelocityAddedPoints();
        if (bonus != 0 && !isStaticUnit()) {
            moveDistancePoints += bonus;
            // Bad ground slows a mobile unit but never pins it: a default of 2 with a bonus of -3
            // gives -1, raised to 1. Static units skip this and stay at 0.
            if (moveDistancePoints <= 0) moveDistancePoints = 1;
        }
    }
    // Must be read before `clear_turn_flags` below. Damage costs the next turn's movement only;
    // being out of supply costs the attacks as well.
    if (lifeDayLastTick_hasBeenDamaged) {
        moveDistancePoints = 0;
        printDebug(get_name() + " has been damaged and can not be moved in the next turn.");
    }
    if (isOutOfSupply) {
        moveDistancePoints = 0;
        attackAttempts = 0;
        printDebug(get_name() + " is out of supply and can not be moved or attack in the next turn.");
    }
    // Drawn after the allowances are settled, because the marker's colour depends on whether the
    // unit can move next turn.
    set_grid_marker();
    if (useOutOfSupplyLogic) computeSupplyStatus();
    actionInProgress = Variant();
    clear_turn_flags();
    if (auto* dl = dynamic_cast<mx::CanvasItem*>(node_labelDamage.get())) dl->set_visible(false);
    if (Node* tw = node_labelDamage_tween.get(); tw && tw->has_method("stop_all")) tw->call("stop_all");
    for (Node* marker : {node_panicSpread.get(), node_flankAttack.get()})
        if (auto* ci = dynamic_cast<mx::CanvasItem*>(marker)) ci->set_visible(false);
    if (isAliveUnit()) stop_emitters();
    // Reopens the unit's turn: while the counter stays at the budget, `isEndedTheTurn` can report
    // the unit as finished.
    clockCycleForEachTurn = 0;
    debugTrace.clear();
    actionLookAround_Counter = 0;
    // In turn mode a player's orders last one turn and are dropped here. A computer unit keeps its
    // target cell and its enemy and resumes them next turn.
    if (turn_mode()) {
        if (!getCpu()) {
            freeFromBusyStatus();
            fkTargetLoc = Variant();
            fkTargetListLoc = Variant();
            fkUnitToAttack = Variant();
        } else {
            actionInProgress = Variant();
            _updateAnimatedSprite();
        }
    }
}

// ---- life and death ------------------------------------------------------------------------

mx::Task Unit::mem_free() {
    // Set first, so that `isEndedTheTurn` answers true and `_processAsyncTasks` stops early for
    // this unit from now on.
    disabled = true;
    // A booking left with a dead unit would make `isMyDayTurn` refuse every other unit while the
    // feature is on.
    release_booking();
    // The unit leaves its parent here because it is added under the dead units' node further down,
    // and a node can have only one parent.
    if (Node* p = get_parent()) p->remove_child(this);
    if (Node* shape = node_collisionShape.get()) {
        shape->set("disabled", true);
        shape->queue_free();
    }
    // Strips the sensors, markers and labels. The animated sprite is deliberately not in this
    // list: it stays as the picture of the corpse.
    for (mx::WeakRef<Node>* r : {&node_lookAroundArea, &node_rayCast, &node_selection, &node_app6a, &node_panicSpread,
                                 &node_experience, &node_flankAttack, &node_movable, &node_attackAvailable, &node_label,
                                 &node_labelSpeak, &node_labelDamage_tween, &node_labelDamage}) {
        if (Node* n = r->get()) {
            if (Node* parent = n->get_parent()) parent->remove_child(n);
            n->queue_free();
        }
        // Resetting the reference makes later uses see null and skip the node, even though
        // `queue_free` deletes it only later.
        r->reset();
    }
    node_animationPlayer.reset();
    // Puts the picture back to plain white modulation, removing any tint it had at death.
    if (auto* pic = dynamic_cast<mx::CanvasItem*>(node_animatedSprite.get()))
        pic->set_modulate(mx::Color::html(DRAW_COLOR_DEFAULT));
    global_var* g = get_global_var();
    if (Node* dead = g ? g->unitsDeadNode.get() : nullptr) dead->add_child(this);
    if (Node* s = session()) {
        // The unit is taken off the listeners before they are informed, and its own reaction
        // follows as a direct `spriteIsDead` call at the end.
        if (s->has_property("spriteDeadListeners")) s->get("spriteDeadListeners").to_array().erase(Variant(this));
        if (s->has_method("spriteDeadListenersInform")) s->call("spriteDeadListenersInform", Variant(this));
    }
    spriteIsDead(this);
    co_return;
}


