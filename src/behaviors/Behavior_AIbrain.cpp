// The sprite brain: start (datasets and trees from the engine cache), the frame and queue
// steps, event rows to actions, completion and learning, the ends of actions from the actor's
// events, dead actors, and the debug panels.
#include "src/behaviors/Behavior_AIbrain.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/Map.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_DecisionTree.h"
#include "src/lib/AI/Lib_AI_WorldAction.h"
#include "src/lib/Lib_math.h"
#include "src/lib/Lib_math_dataset.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using TreeNode = Lib_AI_DecisionTreeNode;
using WA = Lib_AI_WorldAction;

namespace {

int64_t now_ms() { return mx::Clock::system_time_msecs(); }


String name_of(Node* n) { return n ? n->get_name() : String("ND"); }

// A missing node, or one without a visible property, counts as hidden, so a scene may leave out
// the panels without further checks.
bool shown(Node* n) { return n && n->has_property("visible") && n->get("visible").to_bool(); }
void show(Node* n, bool on) {
    if (n && n->has_property("visible")) n->set("visible", on);
}
void set_label(Node* panel, const String& text) {
    Node* l = panel ? panel->get_node("Label") : nullptr;
    if (l && l->has_property("text")) l->set("text", text);
}

}  // namespace

MX_REGISTER_CLASS(Behavior_AIbrain)

void Behavior_AIbrain::_bind(mx::ClassBinder<Behavior_AIbrain>& b) {
    b.property("disabled", &Behavior_AIbrain::disabled);
    b.property("timeTriggerMs", &Behavior_AIbrain::timeTriggerMs);
    b.property("timeHideNotAliveTriggerMs", &Behavior_AIbrain::timeHideNotAliveTriggerMs);
    b.property("timeoutDropTask", &Behavior_AIbrain::timeoutDropTask);
    b.property("AI_Dataset_File", &Behavior_AIbrain::AI_Dataset_File);
    b.property("AI_Dataset_Humor_File", &Behavior_AIbrain::AI_Dataset_Humor_File);
    b.property("clock_lastAction_ms", &Behavior_AIbrain::clock_lastAction_ms);
    b.property("DEBUG", &Behavior_AIbrain::DEBUG);
    b.ready(&Behavior_AIbrain::_ready);
    b.process(&Behavior_AIbrain::_process);
    b.method("process_queue", &Behavior_AIbrain::process_queue);
    b.method("_on_LookAround_In", &Behavior_AIbrain::_on_LookAround_In);
    b.method("_on_LookAround_Out", &Behavior_AIbrain::_on_LookAround_Out);
    b.method("_on_AttackedBySprite", &Behavior_AIbrain::_on_AttackedBySprite);
    b.method("_on_SpriteIsDead", &Behavior_AIbrain::_on_SpriteIsDead);
    b.method("_on_primaryNeeds_Drink", &Behavior_AIbrain::_on_primaryNeeds_Drink, {Variant()});
    b.method("_on_primaryNeeds_Eat", &Behavior_AIbrain::_on_primaryNeeds_Eat, {Variant()});
    b.method("_on_primaryNeeds_Sleep", &Behavior_AIbrain::_on_primaryNeeds_Sleep, {Variant()});
    b.method("_on_primaryNeeds_Love", &Behavior_AIbrain::_on_primaryNeeds_Love, {Variant()});
    b.method("_on_primaryNeeds_Energy", &Behavior_AIbrain::_on_primaryNeeds_Energy, {Variant()});
    b.method("_on_primaryGrowUp", &Behavior_AIbrain::_on_primaryGrowUp, {Variant()});
    b.method("_on_ProduceWaste", &Behavior_AIbrain::_on_ProduceWaste, {Variant()});
    b.method("_on_primaryDie", &Behavior_AIbrain::_on_primaryDie);
    b.method("_on_ChangeLoc", &Behavior_AIbrain::_on_ChangeLoc);
    b.method("_on_Collision", &Behavior_AIbrain::_on_Collision);
    b.method("_on_PathFinished", &Behavior_AIbrain::_on_PathFinished);
    b.method("spriteIsDead", &Behavior_AIbrain::spriteIsDead);
    b.method("updateUI", &Behavior_AIbrain::updateUI);
    b.method("_on_Manifest_gui_input", &Behavior_AIbrain::_on_Manifest_gui_input);
    b.method("printActionQueue", &Behavior_AIbrain::printActionQueue);
    b.method("toDictionary", &Behavior_AIbrain::toDictionary);
    b.method("getSpriteToControl", &Behavior_AIbrain::getSpriteToControl);
    b.signal("_on_actionPlanned", {"brain", "action"});
    b.signal("_on_actionExecution", {"brain", "action"});
    b.signal("_on_actionCompleted", {"brain", "action"});
    b.signal("_on_actionHumorChanged", {"brain", "humour"});
}

Behavior_AIbrain::Behavior_AIbrain() { clock_lastAction_ms = now_ms(); }

Behavior_AIbrain::~Behavior_AIbrain() {
    for (WA* a : queue) a->free();
    queue.clear();
}

// ---- start ------------------------------------------------------------------------------------

void Behavior_AIbrain::loadEngines(const String& file, bool humour) {
    // Datasets and trees are shared between brains through the engine cache. The first brain that
    // names a file loads it and builds the tree; later ones receive the same objects, so a change
    // made to them through one brain is seen by the others.
    global_var* g = get_global_var();
    if (!g || file.empty()) return;
    std::shared_ptr<Lib_math_dataset> ds;
    Variant cached = g->getEngineFromShareMem(file);
    // The cast only checks the type of the cached value. The pointer that is kept comes from
    // to_shared_object, so the brain shares ownership with the cache.
    if (auto* d = dynamic_cast<Lib_math_dataset*>(cached.to_object())) {
        ds = std::static_pointer_cast<Lib_math_dataset>(cached.to_shared_object());
        (void)d;
    }
    if (!ds) {
        ds = std::make_shared<Lib_math_dataset>();
        ds->name = Lib_math_dataset::nameFromPath(file);
        ds->loadData(file, true);
        // Rows must have one cell per column.
        const int cols = ds->dataColNames.size();
        Array kept;
        for (int i = 0; i < ds->data.size(); ++i) {
            Array r = ds->data[i].to_array();
            if (r.size() == cols) {
                kept.push_back(r);
                continue;
            }
            // Rows are counted from 1 in the message, so index 0 is reported as row 1.
            mx::print_line("Behavior_AIbrain: row " + std::to_string(i + 1) + " of " + file + " has " +
                           std::to_string(r.size()) + " cells, not " + std::to_string(cols) + ": skipped");
        }
        ds->data = kept;
        // Taken after the filtering, so values found only in skipped rows do not appear among the
        // distinct values.
        ds->dataColDistinctValues = math()->calcPossibleValues(ds->data);
        if (humour)
            mx::print_line(ds->name + " COL VALUES:" + Variant(ds->dataColDistinctValues).to_string());
        g->setEngineInShareMem(file, Variant(std::static_pointer_cast<mx::Object>(ds)));
    }
    std::shared_ptr<Lib_AI_DecisionTree> tree;
    // The dataset is cached under its file path, the tree under a path built from the dataset's
    // name. The same string serves as the cache key and as the file the tree is saved to.
    const String treePath = TREE_FOLDER + ds->name + ".dtree";
    Variant cachedTree = g->getEngineFromShareMem(treePath);
    if (dynamic_cast<Lib_AI_DecisionTree*>(cachedTree.to_object()))
        tree = std::static_pointer_cast<Lib_AI_DecisionTree>(cachedTree.to_shared_object());
    // An empty dataset gives no tree. The engine pointer then stays null, and ask answers such a
    // brain with nothing.
    if (!tree && !ds->data.empty()) {
        tree = std::make_shared<Lib_AI_DecisionTree>();
        // Only the action tree is marked as updating. This matches _on_actionCompleted, which
        // calls learn on AI_Engine and not on the humour tree.
        tree->isDynamicUpdatingDecisionTree = !humour;
        tree->rootPtr = tree->buildDecisionTree(ds->data, nullptr, ds->dataColNames);
        tree->saveDecisionTree(tree->rootPtr, treePath);
        g->setEngineInShareMem(treePath, Variant(std::static_pointer_cast<mx::Object>(tree)));
    }
    if (humour) {
        dataset_Humor = ds;
        AI_Engine_Humor = tree;
    } else {
        dataset = ds;
        AI_Engine = tree;
    }
}

void Behavior_AIbrain::_ready() {
    // The engines are loaded before the panels are set up, because the tree panel is filled from
    // AI_Engine below.
    loadEngines(AI_Dataset_File, false);
    loadEngines(AI_Dataset_Humor_File, true);
    Node* p = get_parent();
    // The parent counts as the sprite only if it has an actor core and is a KinematicBody2D.
    // Otherwise the reference stays null, asleep() is true, and neither frames nor events have any
    // effect.
    sprite_ = (ActorCore::of(p) && p->is_class("KinematicBody2D")) ? p : nullptr;
    manifest_ = get_node("Manifest");
    manifest2_ = get_node("Manifest2");
    treePanel_ = get_node("Tree_Panel");
    show(manifest2_.get(), false);
    show(treePanel_.get(), false);
    if (ActorCore* c = core(); c && c->debugAI && manifest_.get()) {
        show(manifest_.get(), true);
        DEBUG = true;
    }
    // The tree panel is filled only if the manifest is visible at this point, so the debugAI step
    // above must come first.
    if (shown(manifest_.get())) {
        set_label(treePanel_.get(), AI_Dataset_File);
        if (treePanel_.get() && AI_Engine)
            treePanel_->call("setDataDictionary", AI_Engine->getDebugDictionary(AI_Engine->rootPtr, Dictionary()),
                             Variant());
    }
    global_var* g = get_global_var();
    Node* session = g ? g->gameSession.get() : nullptr;
    if (session && sprite_.get() && session->has_property("spriteDeadListeners")) {
        Array listeners = session->get("spriteDeadListeners").to_array();
        // The test keeps the brain from being listed twice. The session is remembered so that
        // spriteIsDead can find the same list when the brain's own sprite dies.
        if (!listeners.has(Variant(this))) listeners.push_back(Variant(this));
        session_ = session;
    }
}

Node* Behavior_AIbrain::getSpriteToControl() const { return sprite_.get(); }
ActorCore* Behavior_AIbrain::core() const { return ActorCore::of(sprite_.get()); }

// The common gate of the frame step, the events and the completion. A missing core counts as
// asleep, which is why callers may use core() without a null test right after this returns false.
bool Behavior_AIbrain::asleep() const {
    ActorCore* c = core();
    return disabled || !c || c->disabled;
}

// ---- frame and queue steps ------------------------------------------------------------------

void Behavior_AIbrain::_process(double delta) {
    global_var* g = get_global_var();
    if (g && (g->GAME_PAUSE || g->GAME_END)) return;
    if (asleep()) return;
    ActorCore* c = core();
    const int64_t now = now_ms();
    if (!c->isAliveUnit()) {
        // The clock is not moved on for a dead actor, so the delay runs from the last queue step
        // or one-time animation, not from the death. With a last step at 10000, a death at 10400
        // and a delay of 3000, the actor is hidden from 13000 on.
        if (now - clock_lastAction_ms >= timeHideNotAliveTriggerMs) c->setVisible(false);
        return;
    }
    if (c->isBusyForOneTimeAnimation()) {
        // As long as a one-time animation plays the clock is moved on, so the queue is next
        // processed a full timeTriggerMs after its end.
        clock_lastAction_ms = now;
        return;
    }
    if (now - clock_lastAction_ms >= timeTriggerMs) {
        clock_lastAction_ms = now;
        process_queue();
    }
    // The weak reference is tested again because running an action may have freed the sprite or
    // reset the reference, and c was fetched before that. Idling also needs an empty queue, so an
    // actor waiting on a queued action is left alone.
    if (sprite_.get() && !c->isBusy() && queue.empty()) c->actionIdle(delta);
}

// Compares addresses only and never reads the action, so it can be asked about a pointer whose
// action has already left the queue.
bool Behavior_AIbrain::inQueue(const WA* a) const { return std::find(queue.begin(), queue.end(), a) != queue.end(); }

void Behavior_AIbrain::process_queue() {
    // Each step first ends and removes actions, then looks at the front one. The pass runs over a
    // copy because completing an action can plan a follow-up, and the push_back would invalidate
    // iterators into queue. Actions planned during the pass are not visited by it, but one of them
    // can already be the front below.
    const std::vector<WA*> pass = queue;
    for (WA* a : pass) {
        if (!inQueue(a)) continue;
        // A freed actor or target ends the action once, like a dead one.
        if (!a->isCompleted && a->lostActorOrTarget()) {
            a->dropLost();
            finish(a);
        }
        // An action whose dependency time has run out is completed directly. It does not go
        // through finish, so it does not become the action in progress and its actor's busy status
        // is left alone.
        if (!a->isCompleted && !a->dependencyTimeMs.is_nil() && a->isTimeOutDependencyTimeMs()) {
            a->complete();
            _on_actionCompleted(a);
        }
        if (a->isCompleted && inQueue(a)) {
            queue.erase(std::find(queue.begin(), queue.end(), a));
            // The pointer is cleared before the action is freed. Otherwise a new action allocated
            // at the same address would look like the one already running, and the front test
            // below would never start it.
            if (lastAction_ == a) lastAction_ = nullptr;
            a->mem_free();
            updateUI();
            if (DEBUG) printActionQueue();
        }
    }
    ActorCore* c = core();
    if (queue.empty()) {
        if (c) c->_speak(Variant());
        return;
    }
    WA* front = queue.front();
    // The front action is started once. On later steps it is left to run until an event, its
    // dependency time or the timeout ends its turn.
    if (front == lastAction_) {
        if (!(timeoutDropTask && front->isTimeOutExecution())) return;
        // A timed-out action gives up its place, and a random walk is queued ahead of it. From A,
        // B the queue becomes B, walk, A and B runs next; from A alone it becomes walk, A. The
        // walk guarantees that the new front is a different action.
        auto* walk = new WA();
        walk->init(WA::TASK_GO_TO_RANDOM, Variant());
        walk->label = WA::TASK_GO_TO_RANDOM + " generated by timeout of " + front->fullDefinition;
        walk->setActor(sprite_.get());
        queue.push_back(walk);
        front->reset();
        queue.erase(queue.begin());
        queue.push_back(front);
        // With no action in progress, the new front goes through the normal start below within the
        // same step.
        lastAction_ = nullptr;
        front = queue.front();
    }
    setActionInProgress(front);
    // Parameters are resolved after the action has become the one in progress and just before it
    // is carried out, so they reflect the world at the time of execution rather than of planning.
    front->resolveParams(sprite_.get());
    front->executeWorldAction();
    // An action that completes at once is reported here but stays in the queue. The cleanup pass
    // of the next step removes and frees it.
    if (front->isCompleted) _on_actionCompleted(front);
}

void Behavior_AIbrain::setActionInProgress(WA* action) {
    if (!action) return;
    ActorCore* c = ActorCore::of(action->getActor());
    // The busy status is lifted on the action's own actor, which is null once a dead actor has
    // been dropped. The speech below goes to the brain's sprite instead.
    if (c) c->freeFromBusyStatus();
    // finish also sends running actions through here. One already marked as started is not
    // executed or announced again; it only becomes lastAction_.
    if (!action->started) {
        action->executeAction(nullptr);
        emit_signal("_on_actionExecution", Variant(this), Variant(action));
    }
    lastAction_ = action;
    if (ActorCore* me = core()) me->_speak(action->toTalkString());
    updateUI();
}

// ---- event rows -----------------------------------------------------------------------------

Array Behavior_AIbrain::row(const String& kind, const String& word, const Variant& desc, const Variant& name) const {
    ActorCore* c = core();
    Variant state = c ? c->actionInProgress : Variant();
    // Trees are asked with the dataset's column names, so these eight cells must stay in the
    // column order of the datasets. A thirst event gives PrimaryNeeds, the actor's category, Me,
    // its current action, Need, Water, ND, ND.
    return Array{kind, c ? c->getCategoryDesc() : String("ND"), "Me", state, word, desc, name, "ND"};
}

std::shared_ptr<TreeNode> Behavior_AIbrain::ask(const std::shared_ptr<Lib_AI_DecisionTree>& tree,
                                                const std::shared_ptr<Lib_math_dataset>& ds, const Array& eventRow,
                                                String& answer) const {
    // The answer is cleared first and filled only from a non-empty string other than ND. The node
    // is therefore returned exactly when there is an answer, and callers need to test only one of
    // the two.
    answer.clear();
    if (!tree || !ds || !tree->rootPtr) return nullptr;
    auto node = tree->calcOutputNode(eventRow, tree->rootPtr, ds->dataColNames);
    if (node && node->outPut.is_string() && !node->outPut.as_string_ref().empty() &&
        node->outPut.as_string_ref() != Lib_math_dataset::ND)
        answer = node->outPut.as_string_ref();
    return answer.empty() ? nullptr : node;
}

void Behavior_AIbrain::raiseHumour(const Array& eventRow) {
    String humour;
    ask(AI_Engine_Humor, dataset_Humor, eventRow, humour);
    // The humour is not stored in the brain; listeners learn it from the signal alone. A row
    // without an answer leaves the last announced humour standing.
    if (!humour.empty()) emit_signal("_on_actionHumorChanged", Variant(this), humour);
}

WA* Behavior_AIbrain::findEquivalent(const String& def, Node* target, const Variant& targetType,
                                     int64_t targetCategory, const Variant& targetCategoryDescr) const {
    // Keeps repeated events from piling up: if a need is raised again while an equivalent action
    // is still queued, nothing new is planned.
    for (WA* a : queue)
        if (a->isEquivalentToAction(def, sprite_.get(), target, targetType, targetCategory, targetCategoryDescr))
            return a;
    return nullptr;
}

void Behavior_AIbrain::plan(const String& answer, const String& description, Node* target, const Variant& targetType,
                            int64_t targetCategory, const Variant& targetCategoryDescr, const Array& eventRow,
                            const std::shared_ptr<TreeNode>& rule) {
    auto* a = new WA();
    a->init(answer, Variant());
    a->label = answer + " " + description;
    a->setActor(sprite_.get());
    a->setTarget(target);
    a->targetType = targetType;
    a->targetCategory = targetCategory;
    a->targetCategoryDescr = targetCategoryDescr;
    a->inputEvent = eventRow;
    // The action is given the rule's plain pointer, while the tree's shared pointers own the node.
    // updateUI casts it back and copes with a null result.
    a->actionGeneratedByAIrule = rule.get();
    a->DEBUG = DEBUG;
    // New actions go to the end, so they run in the order they were planned. From here on the
    // queue owns the action, and it is freed by process_queue, clearQueue or the destructor.
    queue.push_back(a);
    updateUI();
    if (DEBUG) mx::print_line("Behavior_AIbrain: planned " + a->toDebugString());
    // Emitted last, when the action is fully filled in and already queued, so a listener that
    // inspects the queue finds it there.
    emit_signal("_on_actionPlanned", Variant(this), Variant(a));
}

void Behavior_AIbrain::_on_Event(const Array& eventData, const String& eventDescription, Node* target,
                                 const Variant& targetType, int64_t targetCategory,
                                 const Variant& targetCategoryDescr) {
    // asleep() has to be tested first, since it rules out a null core.
    if (asleep() || !core()->isAliveUnit()) return;
    // Bullets are dropped before either tree is asked, so they cause no action and no change of
    // humour.
    if (targetType == Variant("Bullet")) return;
    if (DEBUG) mx::print_line("Behavior_AIbrain: event " + Variant(eventData).to_string());
    String answer;
    auto rule = ask(AI_Engine, dataset, eventData, answer);
    if (!answer.empty() && !findEquivalent(answer, target, targetType, targetCategory, targetCategoryDescr))
        plan(answer, eventDescription, target, targetType, targetCategory, targetCategoryDescr, eventData, rule);
    // The humour tree is asked even if the event planned nothing, either for lack of an answer or
    // because an equivalent action was queued.
    raiseHumour(eventData);
}

void Behavior_AIbrain::sightRow(const String& kind, const String& word, Node* obj, const String& descr) {
    // Sight and attack events share this path: the object seen or attacking becomes the target of
    // the planned action, and its kind, category and description are recorded beside it.
    if (!obj) return;
    Variant d = WA::descrOf(obj);
    _on_Event(row(kind, word, d, obj->get_name()), descr + d.to_string() + " " + obj->get_name(), obj, WA::kindOf(obj),
              WA::categoryOf(obj), d);
}

void Behavior_AIbrain::_on_LookAround_In(Node* obj) { sightRow("Enviroment", "Look", obj, "generated by Looking at "); }
void Behavior_AIbrain::_on_LookAround_Out(Node* obj) {
    sightRow("Enviroment", "GoAway", obj, "generated by LookAround_Out at ");
}
void Behavior_AIbrain::_on_AttackedBySprite(Node* attacker) {
    sightRow("Actor", "AttackedBy", attacker, "generated by AttackedBySprite at ");
}
void Behavior_AIbrain::_on_SpriteIsDead(Node* sprite) {
    if (!sprite) return;
    Variant d = WA::descrOf(sprite);
    // Unlike sightRow this passes no target, as the sprite is dead and spriteIsDead would drop it
    // again. Its kind, category and description are still passed on.
    _on_Event(row("Actor", "spriteIsDead", d, sprite->get_name()),
              "generated by SpriteIsDead  at " + d.to_string() + " " + sprite->get_name(), nullptr, WA::kindOf(sprite),
              WA::categoryOf(sprite), d);
}

void Behavior_AIbrain::needRow(const String& need, const String& kind) {
    // A need has no target node and no category, hence null and -1. Its name goes both into the
    // event row and into the target description, so Drink looks for an Object described as Water.
    _on_Event(row("PrimaryNeeds", "Need", need, "ND"), "generated by primaryNeeds " + need, nullptr, kind, -1, need);
}
void Behavior_AIbrain::_on_primaryNeeds_Drink(Node*, const Variant&) { needRow("Water", "Object"); }
void Behavior_AIbrain::_on_primaryNeeds_Eat(Node*, const Variant&) { needRow("Food", "Object"); }
// Sleep is the one need of this group that is met by a map cell rather than by an object.
void Behavior_AIbrain::_on_primaryNeeds_Sleep(Node*, const Variant&) { needRow("Sleep", "MapCell"); }
void Behavior_AIbrain::_on_primaryNeeds_Love(Node*, const Variant&) { needRow("Love", "Object"); }

void Behavior_AIbrain::_on_primaryDie(Node*) {
    ActorCore* c = core();
    if (!c) return;
    c->die();
    // The state is written after die() and before the animation is refreshed, so the refresh runs
    // with the dying state already set.
    c->actionInProgress = ActorCore::STATE_ACTION_DIE;
    c->_updateAnimatedSprite();
}

// ---- completion -----------------------------------------------------------------------------

void Behavior_AIbrain::_on_actionCompleted(WA* request) {
    // A completion is handled in a fixed order: learning, signal, follow-up action, humour, then
    // the action's own closing step. A sleeping brain or a dead actor skips them all, though the
    // action keeps its completed mark and can still be removed.
    if (!request || asleep() || !core()->isAliveUnit()) return;
    // Only actions with positive feedback that came from an event row are learned. A walk
    // generated by a timeout is given no such row here.
    if (request->feedbackPointsOnInEventOutAction() > 0 && request->inputEvent.is_array() && AI_Engine && dataset) {
        // Learning is handed a duplicate, so the queued action keeps its own state for the steps
        // that follow.
        WA* copy = request->duplicateObj();
        AI_Engine->learn(copy->inputEvent.to_array(), Variant(copy), dataset->data, dataset->dataColNames);
        if (DEBUG) mx::print_line("Behavior_AIbrain: learned " + copy->fullDefinition);
        copy->free();
    }
    emit_signal("_on_actionCompleted", Variant(this), Variant(request));
    // The finished action's definition takes the place of the event word. A dataset can thus chain
    // actions: a row with that word, and another action as its answer, plans the next one.
    Array done = row("Actor", request->fullDefinition, "ND", "ND");
    String answer;
    auto rule = ask(AI_Engine, dataset, done, answer);
    if (!answer.empty() && !findEquivalent(answer, request->getTarget(), request->targetType,
                                           request->targetCategory, request->targetCategoryDescr))
        plan(answer, "generated by action completed " + request->fullDefinition, nullptr, Variant(), -1, Variant(),
             done, rule);
    raiseHumour(done);
    request->executeOnCompletedWorldAction();
    // Waking from sleep announces this humour directly, without asking the humour tree, and after
    // any humour raised for the completed action.
    if (request->type == WA::TASK_SLEEP) emit_signal("_on_actionHumorChanged", Variant(this), String("TIRED"));
}

void Behavior_AIbrain::finish(WA* a) {
    // An action can end before its turn came, for instance when its target is bumped into on the
    // way to something else. Making it the action in progress first has it started and announced
    // before it is completed. It stays in the queue until the next process_queue removes it.
    setActionInProgress(a);
    a->complete();
    _on_actionCompleted(a);
}

void Behavior_AIbrain::_on_ChangeLoc(const Variant&, const Variant& newPos) {
    global_var* g = get_global_var();
    auto* m = g ? dynamic_cast<Map*>(g->map.get()) : nullptr;
    if (!m || newPos.get_type() != Variant::VECTOR2) return;
    // Arrival is judged by map cell, not by exact position. On a square grid of 64 pixels starting
    // at the origin, (70, 10) and (120, 60) are both in cell (1, 0), so a walk to one ends at the
    // other.
    const mx::Vector2 cell = m->world_to_map(newPos.to_vector2());
    // The loop runs over a copy because finish may plan a follow-up and so reallocate the queue.
    for (WA* a : std::vector<WA*>(queue)) {
        if (!inQueue(a) || !a->started || a->isCompleted || a->wherePos.get_type() != Variant::VECTOR2) continue;
        if (m->world_to_map(a->wherePos.to_vector2()) == cell) finish(a);
    }
}

void Behavior_AIbrain::_on_Collision(const Variant&, Node* collider, const Variant&) {
    if (!collider) return;
    const Variant kind = WA::kindOf(collider), d = WA::descrOf(collider);
    const int64_t cat = WA::categoryOf(collider);
    for (WA* a : std::vector<WA*>(queue)) {
        // Touching the target ends other started actions, but an attack goes on after contact.
        if (!inQueue(a) || !a->started || a->isCompleted || a->type == WA::TASK_ATTACK) continue;
        // A different object that matches the wanted kind, category and description also counts,
        // so an actor looking for food is done at the first one it touches.
        if (a->getTarget() == collider || a->hasEquivalentTarget(collider, kind, cat, d)) finish(a);
    }
}

void Behavior_AIbrain::_on_PathFinished(const Variant& pathName) {
    for (WA* a : std::vector<WA*>(queue)) {
        if (!inQueue(a) || !a->started || a->isCompleted || a->type != WA::TASK_GO_TO_PATH) continue;
        // Paths are compared by their text, so the end of one path does not complete a walk along
        // another.
        if (a->param.to_string() != pathName.to_string()) continue;
        if (ActorCore* c = core()) c->actionMoveToMapNavigationPath(Variant());
        finish(a);
    }
}

void Behavior_AIbrain::clearQueue() {
    // Actions dropped here are not completed: nothing is learned, no signal is sent and no
    // follow-up is planned.
    for (WA* a : queue) a->mem_free();
    queue.clear();
    lastAction_ = nullptr;
}

void Behavior_AIbrain::spriteIsDead(Node* sprite) {
    const bool mine = sprite && sprite == sprite_.get();
    // For the brain's own sprite the queue is emptied first, so the loop below finds nothing to
    // finish and no action is started on a dead actor.
    if (mine) clearQueue();
    for (WA* a : std::vector<WA*>(queue)) {
        if (!inQueue(a)) continue;
        // The loss has to be asked for before dropLost clears the references, or the change would
        // go unnoticed and the action would not be finished.
        bool changed = a->lostActorOrTarget();
        a->dropLost();
        Node* actor = a->getActor();
        // Every dead actor or target is dropped here, not just the sprite that was announced. The
        // comma keeps both the clearing and the flag under the condition.
        if (actor && (actor == sprite || !ActorCore::alive(actor))) a->setActor(nullptr), changed = true;
        Node* t = a->getTarget();
        if (t && (t == sprite || !ActorCore::alive(t))) a->setTarget(nullptr), changed = true;
        if (changed && !a->isCompleted) finish(a);
    }
    if (mine) {
        if (Node* s = session_.get(); s && s->has_property("spriteDeadListeners")) {
            Array listeners = s->get("spriteDeadListeners").to_array();
            listeners.erase(Variant(this));
        }
        // Without a sprite core() has nothing to return, so asleep() is true from now on and later
        // frames and events are ignored.
        sprite_.reset();
    }
}

// ---- panels and status ----------------------------------------------------------------------

void Behavior_AIbrain::updateUI() {
    // A hidden manifest skips the whole update, including the selection in the tree panel, so the
    // text is not built on each queue change when nobody sees it.
    if (!shown(manifest_.get())) return;
    String text;
    for (WA* a : queue) {
        if (a == lastAction_) {
            text += "[X]" + a->toManifestString() + "\n";
            if (auto* r = dynamic_cast<TreeNode*>(a->actionGeneratedByAIrule.get()))
                text += "actionGeneratedByAIrule=" + r->getKey() + "\n";
        } else {
            text += " - " + a->toManifestString() + "\n";
        }
    }
    set_label(manifest_.get(), text);
    // The tree panel highlights the rule behind the action in progress. Actions without a rule,
    // such as the walk after a timeout, leave the selection as it was.
    if (shown(treePanel_.get()) && lastAction_)
        if (auto* r = dynamic_cast<TreeNode*>(lastAction_->actionGeneratedByAIrule.get()))
            treePanel_->call("selectKeys", Array{r->getKey()});
}

void Behavior_AIbrain::_on_Manifest_gui_input(const Variant& event) {
    auto* mb = dynamic_cast<mx::InputEventMouseButton*>(event.to_object());
    if (!mb || mb->button_index != mx::BUTTON_LEFT || !mb->pressed || mb->is_echo()) return;
    // The second manifest's state decides for both panels, so they open and close together even if
    // one was changed elsewhere. Only the press counts, as reacting to the release too would undo
    // the toggle at once.
    const bool on = !shown(manifest2_.get());
    show(manifest2_.get(), on);
    show(treePanel_.get(), on);
}

void Behavior_AIbrain::printActionQueue() const {
    mx::print_line("**************************** \n");
    String text = "-*ACTION QUEUE of " + name_of(sprite_.get()) + " config " + AI_Dataset_File + "*-\n";
    for (WA* a : queue) text += (a == lastAction_ ? "[X]" : " - ") + a->toDebugString() + "\n";
    mx::print_line(text);
}

Dictionary Behavior_AIbrain::toDictionary() const {
    Dictionary d;
    d["name"] = "AI_engine";
    d["config"] = AI_Dataset_File;
    d["sprite_owner"] = name_of(sprite_.get());
    Array tasks;
    // Entries keep the queue's order, and [X] marks the action in progress.
    for (WA* a : queue) tasks.push_back((a == lastAction_ ? "[X]" : " - ") + a->toDebugString());
    d["task queue"] = tasks;
    return d;
}

Array Behavior_AIbrain::queueDefinitions() const {
    Array out;
    // The front action comes first, so element 0 is the one running or next to run.
    for (WA* a : queue) out.push_back(a->fullDefinition);
    return out;
}
