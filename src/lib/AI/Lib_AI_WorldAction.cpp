// World actions: parsing of the definition, the conditions on world states, the execution of
// each task on its actor, the clock stamps, the reward and the status texts.
#include "src/lib/AI/Lib_AI_WorldAction.h"

#include "engine/canvas/Node2D.h"
#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/Map.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_WorldState.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_java.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// Both clock stamps and ageMs() use this one source, so their differences are plain milliseconds.
int64_t now_ms() { return mx::Clock::system_time_msecs(); }


// ActorCore is asked first because it keeps its own notion of position; a plain Node2D falls back
// to its global position. The result is nil for anything else, so test for VECTOR2 before doing
// vector arithmetic with it.
Variant pos_of(Node* n) {
    if (ActorCore* c = ActorCore::of(n)) return c->position_value();
    if (auto* n2 = dynamic_cast<mx::Node2D*>(n)) return n2->get_global_position();
    return Variant();
}

// Falls back to 64 when there is no global object or its map is not a Map, so a distance counted
// in cells still has a size: 3 cells without a map make 192.
double cell_width() {
    global_var* g = get_global_var();
    auto* m = g ? dynamic_cast<Map*>(g->map.get()) : nullptr;
    return m ? m->get_cell_size().x : 64;
}

// compare() clamps the length to what s holds, so a text shorter than the prefix, such as "sc"
// against "scenes/", gives false and needs no length check first.
bool starts_with(const String& s, const String& p) { return s.compare(0, p.size(), p) == 0; }

// A scene path that GENERATE and BUILD may instance: relative, under scenes/ or src/AppGames/,
// without "..".
bool generatable_path(String path) {
    if (starts_with(path, "res://")) path = path.substr(6);
    // The ".." test matches anywhere in the text, so a file name such as "scenes/a..b.tscn" is
    // refused as well.
    if (path.empty() || path[0] == '/' || path.find("..") != String::npos || path.find('\\') != String::npos)
        return false;
    return starts_with(path, "scenes/") || starts_with(path, "src/AppGames/");
}

const String STARS = "***********************************************";

}  // namespace

MX_REGISTER_CLASS(Lib_AI_WorldAction)

void Lib_AI_WorldAction::_bind(mx::ClassBinder<Lib_AI_WorldAction>& b) {
    b.property("label", &Lib_AI_WorldAction::label);
    b.property("fullDefinition", &Lib_AI_WorldAction::fullDefinition);
    b.property("type", &Lib_AI_WorldAction::type);
    b.property("param", &Lib_AI_WorldAction::param);
    b.property("paramType", &Lib_AI_WorldAction::paramType);
    b.property("targetType", &Lib_AI_WorldAction::targetType);
    b.property("targetCategory", &Lib_AI_WorldAction::targetCategory);
    b.property("targetCategoryDescr", &Lib_AI_WorldAction::targetCategoryDescr);
    b.property("wherePos", &Lib_AI_WorldAction::wherePos);
    b.property("cost", &Lib_AI_WorldAction::cost);
    b.property("clock_startAction_ms", &Lib_AI_WorldAction::clock_startAction_ms);
    b.property("clock_endAction_ms", &Lib_AI_WorldAction::clock_endAction_ms);
    b.property("dependencyTimeMs", &Lib_AI_WorldAction::dependencyTimeMs);
    b.property("started", &Lib_AI_WorldAction::started);
    b.property("isCompleted", &Lib_AI_WorldAction::isCompleted);
    b.property("inputEvent", &Lib_AI_WorldAction::inputEvent);
    b.property("points_startAction", &Lib_AI_WorldAction::points_startAction);
    b.property("points_endAction", &Lib_AI_WorldAction::points_endAction);
    b.property("action_moveToRandomPosCells", &Lib_AI_WorldAction::action_moveToRandomPosCells);
    b.property("DEBUG", &Lib_AI_WorldAction::DEBUG);
    // A call by name may leave out the second argument; the target type is then nil and init()
    // settles the parameter kind itself.
    b.method("init", &Lib_AI_WorldAction::init, {Variant()});
    b.method("reset", &Lib_AI_WorldAction::reset);
    b.method("resolveParams", &Lib_AI_WorldAction::resolveParams);
    b.method("executeWorldAction", &Lib_AI_WorldAction::executeWorldAction);
    b.method("executeOnCompletedWorldAction", &Lib_AI_WorldAction::executeOnCompletedWorldAction);
    b.method("completed", &Lib_AI_WorldAction::complete);
    b.method("feedbackPointsOnInEventOutAction", &Lib_AI_WorldAction::feedbackPointsOnInEventOutAction);
    b.method("isTimeOutExecution", &Lib_AI_WorldAction::isTimeOutExecution);
    b.method("isTimeOutDependencyTimeMs", &Lib_AI_WorldAction::isTimeOutDependencyTimeMs);
    b.method("mem_free", &Lib_AI_WorldAction::mem_free);
    b.method("toTalkString", &Lib_AI_WorldAction::toTalkString);
    b.method("toDebugString", &Lib_AI_WorldAction::toDebugString);
    b.method("toManifestString", &Lib_AI_WorldAction::toManifestString);
    b.method("toString", &Lib_AI_WorldAction::toString);
    b.method("getActor", &Lib_AI_WorldAction::getActor);
    b.method("getTarget", &Lib_AI_WorldAction::getTarget);
}

// Parses the text and clears the target, but leaves the actor, targetType, wherePos, cost and run
// state as they were, so reusing an action also needs reset() and a look at those fields.
// paramType is assigned before the parser runs because getExprParam() takes it as an argument.
void Lib_AI_WorldAction::init(const String& defStr, const Variant& targetTypeP) {
    label = fullDefinition = defStr;
    paramType = targetTypeP;
    target_.reset();
    targetCategory = -1;
    targetCategoryDescr = targetTypeP;
    Lib_AutomaticTextParser* tp = textParser();
    type = tp->getExprName(defStr);
    param = tp->getExprParam(defStr, paramType);
    // A parameter whose kind is still nil counts as text, which is the kind resolveParams() looks
    // up in the actor's surroundings. Without this line such an action would never find its
    // target.
    if (paramType.is_nil() && !param.is_nil()) paramType = PARAM_TYPE_STRING;
}

// init() has to come first: it resets the target, the category and the parameter kind, which are
// then overwritten with the current values. The run state is not copied, so the duplicate begins
// as planned, with no stamps or points, and its label is the full definition. The caller owns the
// new node.
Lib_AI_WorldAction* Lib_AI_WorldAction::duplicateObj() const {
    auto* a = new Lib_AI_WorldAction();
    a->init(fullDefinition, PARAM_TYPE_NONE);
    a->cost = cost;
    a->inputEvent = inputEvent;
    a->attributesPreconditionsTrue = attributesPreconditionsTrue;
    a->attributesPreconditionsFalse = attributesPreconditionsFalse;
    a->attributesPostconditionsTrue = attributesPostconditionsTrue;
    a->attributesPostconditionsFalse = attributesPostconditionsFalse;
    a->type = type;
    a->param = param;
    a->paramType = paramType;
    a->actor_ = actor_;
    a->target_ = target_;
    a->targetType = targetType;
    a->targetCategory = targetCategory;
    a->targetCategoryDescr = targetCategoryDescr;
    a->wherePos = wherePos;
    return a;
}

// A start stamp of -1 means "not started" and makes ageMs() return 0. Target, wherePos,
// dependencyTimeMs and the points survive a reset.
void Lib_AI_WorldAction::reset() {
    started = false;
    isCompleted = false;
    clock_startAction_ms = -1;
    clock_endAction_ms = 0;
}

// Attributes are matched by list, not by absence: a false precondition holds only when the state
// names it in attributesFalse, so one found in neither list fails. An action without preconditions
// applies to every non-null state.
bool Lib_AI_WorldAction::isApplicableToState(const Lib_AI_WorldState* state) const {
    if (!state) return false;
    for (const Variant& n : attributesPreconditionsTrue)
        if (!state->attributesTrue.has(n)) return false;
    for (const Variant& n : attributesPreconditionsFalse)
        if (!state->attributesFalse.has(n)) return false;
    return true;
}

// Stamps the start and computes the next world state; the task itself is carried out by
// executeWorldAction(). Without a world state it still marks the action started and records the
// points, then returns nullptr.
Lib_AI_WorldState* Lib_AI_WorldAction::executeAction(Lib_AI_WorldState* worldState) {
    clock_startAction_ms = now_ms();
    started = true;
    Lib_AI_WorldState* out = nullptr;
    if (worldState) {
        // The caller's own pointer comes back here, so compare the result with the argument before
        // freeing both, or the same state is deleted twice.
        if (!isApplicableToState(worldState)) return worldState;
        out = new Lib_AI_WorldState();
        out->label = worldState->label;
        out->state = worldState->state.duplicate(true);
        for (const Variant& n : attributesPostconditionsTrue)
            if (!out->attributesTrue.has(n)) out->attributesTrue.push_back(n);
        for (const Variant& n : attributesPostconditionsFalse)
            if (!out->attributesFalse.has(n)) out->attributesFalse.push_back(n);
    }
    // The baseline for the reward. With 110 points here and 113 when complete() runs,
    // feedbackPointsOnInEventOutAction() gives 3.
    points_startAction = pointsOf(getActor());
    if (DEBUG) mx::print_line("Lib_AI_WorldAction: started " + toDebugString());
    return out;
}

// Kind, category and description are copied out of the node because target_ is weak: they stay
// usable for comparing actions, or for finding a replacement, after the node is freed. Without
// withPos, wherePos keeps its old value.
void Lib_AI_WorldAction::takeTarget(Node* t, bool withPos) {
    target_ = t;
    targetType = Lib_AI_WorldAction::kindOf(t);
    targetCategory = Lib_AI_WorldAction::categoryOf(t);
    targetCategoryDescr = Lib_AI_WorldAction::descrOf(t);
    if (withPos) wherePos = pos_of(t);
}

// wherePos is left alone on purpose of its users: the GO_TO tasks drop their target through
// forgetTarget() and still need the destination.
void Lib_AI_WorldAction::clearTargetData() {
    targetType = Variant();
    targetCategory = -1;
    targetCategoryDescr = Variant();
}

void Lib_AI_WorldAction::forgetTarget() {
    target_.reset();
    clearTargetData();
}

// Keeps targetType but drops the description and position. The search in the EAT group needs both
// kind and description, so once this has run a freed target is not replaced by a new search.
void Lib_AI_WorldAction::setOnlyTarget(Node* t) {
    target_ = t;
    targetCategory = -1;
    targetCategoryDescr = Variant();
    wherePos = Variant();
}

// Turns the parameter into a position or a target node, and does nothing when either is already
// known. The sprite passed in is the one that looks around, so the result depends on its
// surroundings.
void Lib_AI_WorldAction::resolveParams(Node* sprite) {
    if (getTarget() || !wherePos.is_nil() || param.is_nil()) return;
    if (paramType == PARAM_TYPE_ARRAYSTR || paramType == PARAM_TYPE_ARRAYINT) {
        const Array& p = param.as_array_ref();
        if (p.size() >= 2) {
            // Coordinates may be numbers or texts, and both end up as whole numbers: ["3", "7"]
            // becomes (3, 7). With fewer than two entries wherePos stays nil.
            auto num = [](const Variant& v) { return double(v.is_num() ? v.to_int() : Lib_java::text_to_int(v.to_string())); };
            wherePos = Vector2(num(p[0]), num(p[1]));
        }
        return;
    }
    if (paramType == PARAM_TYPE_VECTOR2) {
        wherePos = param;
        return;
    }
    if (paramType != PARAM_TYPE_STRING) return;
    Node* found = nullptr;
    if (ActorCore* c = ActorCore::of(sprite)) {
        // The category description is tried before the name, so a word that fits both picks the
        // node found by category.
        found = c->actionLookAround_FindCategoryDescr(param);
        if (!found) found = c->actionLookAround_FindName(param.to_string());
    }
    // A node without a known kind is treated as not found, since the later steps choose their
    // search or container by kind.
    if (found && !ActorCore::kind_of(found).empty()) {
        takeTarget(found, true);
        if (DEBUG) mx::print_line("Lib_AI_WorldAction: target found " + found->get_name());
    } else {
        mx::print_line("* Can not identify from token " + param.to_string());
    }
}

// Instances the scene named by the parameter at the actor's position and makes the new node the
// target. A refused path, a missing global object or a scene that cannot be instanced leaves the
// action unchanged.
void Lib_AI_WorldAction::generate() {
    String path = param.to_string();
    if (!generatable_path(path)) {
        mx::print_line("Lib_AI_WorldAction: " + type + " refuses the scene path " + path);
        return;
    }
    global_var* g = get_global_var();
    if (!g) return;
    Variant cls = g->getClassFromShareMem(path);
    auto* packed = dynamic_cast<mx::PackedScene*>(cls.to_object());
    Node* n = packed ? packed->instance() : nullptr;
    if (!n) {
        if (DEBUG) mx::print_line("Lib_AI_WorldAction: no scene " + path);
        return;
    }
    Node* actor = getActor();
    Node* owner = ActorCore::owner_of(actor);
    // Owner, sprite owner and position are set before add_child(), so the node already has them
    // when it joins the tree. The properties are optional and are tested by name.
    if (n->has_property("ownerPlayer")) n->set("ownerPlayer", Variant(owner));
    if (n->has_property("sprite_owner")) n->set("sprite_owner", Variant(actor));
    Variant p = pos_of(actor);
    if (auto* n2 = dynamic_cast<mx::Node2D*>(n); n2 && p.get_type() == Variant::VECTOR2) n2->set_position(p.to_vector2());
    takeTarget(n, false);
    String kind = ActorCore::kind_of(n);
    Node* box = kind == "Object"   ? g->objectsNodeContainer.get()
                : kind == "Sprite" ? g->unitArmyNodeContainer.get()
                : kind == "MapCell" ? g->mapBuildingsNodeContainer.get()
                                    : nullptr;
    // The kind decides the container. Without one the new node has no parent to hold it, so it is
    // released and the target is cleared in the same else branch; the comma keeps both calls under
    // it.
    if (box) box->add_child(n);
    else n->queue_free(), target_.reset();
    targetCategory = -1;
    targetCategoryDescr = Variant();
    wherePos = Variant();
}

// Carries out one step of the task according to its type. It does not stamp or mark the start,
// which is the work of executeAction(), and without a living actor it does nothing. Since c is
// null for an actor that is not an ActorCore, each branch has to check it before use.
void Lib_AI_WorldAction::executeWorldAction() {
    Node* actor = getActor();
    if (!actor) return;
    ActorCore* c = ActorCore::of(actor);
    Node* target = getTarget();
    if (type == TASK_GO_TO) {
        // A known position wins over the target. The target's position is read once and the target
        // is then forgotten, so the actor walks to where the target stood and does not chase it.
        if (wherePos.is_nil() && target) wherePos = pos_of(target);
        if (wherePos.is_nil()) return;
        if (c) c->setTargetPos(wherePos);
        forgetTarget();
    } else if (type == TASK_GO_TO_HOME) {
        if (!c) return;
        wherePos = c->fkHomePos;
        c->setTargetPos(wherePos);
        forgetTarget();
    } else if (type == TASK_GO_TO_RANDOM) {
        if (!c) return;
        // The distance is a number of cells times the cell width: the default of 1 cell on a map
        // with 64 wide cells gives 64. The destination is chosen inside this call, so wherePos can
        // be read from the actor only afterwards.
        c->actionMoveToRandomWorldPos(cell_width() * double(action_moveToRandomPosCells));
        forgetTarget();
        wherePos = c->fkTargetPos;
    } else if (type == TASK_GO_TO_PATH) {
        // The last point of the path becomes the action's position. If no path was set or it is
        // empty, wherePos keeps its earlier value.
        if (c && !param.is_nil() && c->actionMoveToMapNavigationPath(param).to_bool() && c->fkTargetListPos.is_array()) {
            Array pts = c->fkTargetListPos.to_array();
            if (!pts.empty()) wherePos = pts[pts.size() - 1];
        }
        forgetTarget();
    } else if (type == TASK_ATTACK) {
        // Leaving before anything is assigned keeps the present target while an attack is running.
        // Otherwise a target that was given goes before one found by looking around.
        if (!c || c->isBusyBecauseAttacking()) return;
        Node* enemy = target ? target : c->actionLookAround_FindSpriteEnemy();
        c->setSpriteToAttack(Variant(enemy));
        setOnlyTarget(enemy);
    } else if (type == TASK_FOLLOW) {
        if (target && ActorCore::kind_of(target) == "Sprite") {
            if (c) c->setSpriteToFollow(Variant(target));
            setOnlyTarget(target);
        } else {
            // Only a sprite can be followed. Ending the action here matters because no other step
            // of this branch would mark it completed.
            complete();
        }
    } else if (type == TASK_LOOK_AT) {
        if (isCompleted || !target) return;
        Variant tp = pos_of(target), ap = pos_of(actor);
        // Target minus actor points towards the target: from (4, 5) to (10, 5) it is (6, 0). It is
        // set before the animated sprite is updated, so that update can use the new direction.
        if (tp.get_type() == Variant::VECTOR2 && ap.get_type() == Variant::VECTOR2 && actor->has_method("setDirectionVector"))
            actor->call("setDirectionVector", tp.to_vector2() - ap.to_vector2());
        if (c) c->_updateAnimatedSprite();
        setOnlyTarget(target);
        // Makes isTimeOutDependencyTimeMs() answer false until the action is more than 1000 ms
        // old; while this value is nil it answers true at once.
        dependencyTimeMs = LOOK_AT_DEPENDENCY_MS;
    } else if (type == TASK_EAT || type == TASK_DRINK || type == TASK_SLEEP || type == TASK_LOVE || type == TASK_PLAY) {
        if (isCompleted) return;
        // A search happens only when no living target is left and both kind and description are
        // known. The kind picks the search method, and -1 is the same value this class uses for
        // "no category".
        if (!target && c && !targetType.is_nil() && !targetCategoryDescr.is_nil()) {
            String k = targetType.to_string();
            Node* m = k == "Object"    ? c->actionLookAround_FindObject(-1, targetCategoryDescr)
                      : k == "Sprite"  ? c->actionLookAround_FindSprite(-1, targetCategoryDescr)
                      : k == "MapCell" ? c->actionLookAround_FindNamedCells(-1, targetCategoryDescr)
                                       : nullptr;
            if (m) {
                takeTarget(m, false);
                if (DEBUG) mx::print_line("Lib_AI_WorldAction: found " + m->get_name());
            } else if (DEBUG) {
                mx::print_line("Lib_AI_WorldAction: nothing found for " + toDebugString());
            }
            target = getTarget();
        }
        if (!target) return;
        Variant tp = pos_of(target);
        // The actor is sent to the target, but the action's own wherePos is cleared by the next
        // call, so the target node alone tells where the task takes place.
        if (c && !tp.is_nil()) c->setTargetPos(tp);
        setOnlyTarget(target);
    } else if (type == TASK_GENERATE || type == TASK_BUILD) {
        // Nothing in this branch sets isCompleted, so every further call before complete()
        // instances another node.
        if (isCompleted || param.is_nil()) return;
        generate();
    } else {
        mx::print_line(STARS);
        mx::print_line("Lib_AI_WorldAction:ERROR: The action:" + type + " is not known. Check the syntax!");
        mx::print_line(STARS);
    }
}

// SLEEP alone has an after-effect. The action state is set before the sprite update so that the
// update can show it, and the actor is then frozen for 30000 ms. complete() does not call this;
// the caller runs both.
void Lib_AI_WorldAction::executeOnCompletedWorldAction() {
    if (type != TASK_SLEEP) return;
    ActorCore* c = ActorCore::of(getActor());
    if (!c) return;
    c->actionInProgress = ActorCore::STATE_ACTION_SLEEP;
    c->_updateAnimatedSprite();
    c->freezeForMs(SLEEP_FREEZE_MS);
}

// Reads the points at the moment of completion, so effects that should count in the reward must be
// applied before this call. A second call overwrites the end stamp and the points.
void Lib_AI_WorldAction::complete() {
    clock_endAction_ms = now_ms();
    isCompleted = true;
    points_endAction = pointsOf(getActor());
    if (DEBUG) mx::print_line("Lib_AI_WorldAction: completed " + toDebugString());
}

int64_t Lib_AI_WorldAction::categoryOf(Node* n) {
    if (ActorCore* c = ActorCore::of(n)) return c->getCategory();
    return n && n->has_method("getCategory") ? n->call("getCategory").to_int() : -1;
}

Variant Lib_AI_WorldAction::descrOf(Node* n) {
    if (ActorCore* c = ActorCore::of(n)) return c->getCategoryDesc();
    return n && n->has_method("getCategoryDesc") ? n->call("getCategoryDesc") : Variant();
}

Variant Lib_AI_WorldAction::kindOf(Node* n) {
    String k = ActorCore::kind_of(n);
    return k.empty() ? Variant() : Variant(k);
}

// With 80 life points and an owner holding 250 game points the result is 330. The owner's points
// are not tied to this actor's task, so any other change to them between start and completion also
// enters the reward. A null actor counts as 0.
double Lib_AI_WorldAction::pointsOf(Node* actor) {
    if (!actor) return 0;
    double points = 0;
    if (ActorCore* c = ActorCore::of(actor)) points += double(c->getLifePoints());
    else if (actor->has_method("getLifePoints")) points += actor->call("getLifePoints").to_float();
    if (ActorCore::of(actor) || actor->has_method("getOwnerPlayer")) {
        if (Node* owner = ActorCore::owner_of(actor)) points += owner->get("gamePoints").to_float();
    }
    return points;
}

// Measured up to now, not to the end stamp, so the age of a completed action keeps growing until
// reset().
int64_t Lib_AI_WorldAction::ageMs() const { return clock_startAction_ms == -1 ? 0 : now_ms() - clock_startAction_ms; }

// An action that never started has age 0 and cannot time out. The limit is exclusive: 30000 ms is
// still in time, 30001 ms is not.
bool Lib_AI_WorldAction::isTimeOutExecution() const { return ageMs() > TIMEOUT_EXECUTION_MS; }

// Nil means there is nothing to wait for. With a value set, an action that has not started keeps
// answering false, because its age stays 0.
bool Lib_AI_WorldAction::isTimeOutDependencyTimeMs() const {
    if (dependencyTimeMs.is_nil()) return true;
    return ageMs() > dependencyTimeMs.to_int();
}

// Definitions are compared as raw text, so two spellings of the same task count as different
// actions.
bool Lib_AI_WorldAction::isEquivalentToAction(const String& def, Node* actorP, Node* targetP, const Variant& targetTypeP,
                                              int64_t targetCategoryP, const Variant& targetCategoryDescrP) const {
    return def == fullDefinition && actorP == getActor() &&
           hasEquivalentTarget(targetP, targetTypeP, targetCategoryP, targetCategoryDescrP);
}

// An action with no target, or whose target was freed, matches any target. Otherwise it takes the
// same node, or equal kind and description: two different objects both described as "Water" are
// equivalent. The numeric category is accepted but not compared.
bool Lib_AI_WorldAction::hasEquivalentTarget(Node* targetP, const Variant& targetTypeP, int64_t,
                                             const Variant& targetCategoryDescrP) const {
    Node* t = getTarget();
    if (!t || t == targetP) return true;
    return targetType == targetTypeP && targetCategoryDescr == targetCategoryDescrP;
}

void Lib_AI_WorldAction::mem_free() { queue_free(); }

// Completion is tested first because started stays true after complete().
String Lib_AI_WorldAction::status() const {
    return isCompleted ? "[COMPLETED]" : started ? "[STARTED]" : "[PLANNED]";
}

// A planned action shows only its definition. Once started, the name of a living target is
// preferred, and the position is the fallback.
String Lib_AI_WorldAction::toTalkString() const {
    String s = fullDefinition;
    if (!started) return s;
    s += "\n";
    Node* t = getTarget();
    if (t && ActorCore::alive(t)) s += t->get_name() + "\n";
    else if (wherePos.get_type() == Variant::VECTOR2) {
        Vector2 p = wherePos.to_vector2();
        s += "at (" + Variant(p.x).to_string() + ", " + Variant(p.y).to_string() + ") ";
    }
    return s;
}

// The age is cut to whole seconds by integer division, so 1999 ms shows as 1s. Kind and
// description are printed even when the target itself is gone.
String Lib_AI_WorldAction::toDebugString() const {
    String s = status() + ":" + fullDefinition + " startedFrom " + std::to_string(ageMs() / 1000) + "s [" + label +
               "] (cost=" + Variant(cost).to_string();
    if (!targetType.is_nil()) s += ",targetType=" + targetType.to_string();
    if (!targetCategoryDescr.is_nil()) s += ",targetCategoryDescr=" + targetCategoryDescr.to_string();
    if (Node* t = getTarget()) s += ",target=" + t->get_name();
    return s + ")";
}

String Lib_AI_WorldAction::toManifestString() const {
    return status() + ":" + label + " s:" + std::to_string(ageMs() / 1000) + ")";
}

String Lib_AI_WorldAction::toString() const { return label + "(cost=" + Variant(cost).to_string() + ")"; }
