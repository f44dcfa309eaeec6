// The cube example: the solved cube, the horizontal turns, the event row, the print and the
// generation of the dataset.
#include "scenes/AppGames/Examples/AI/AI_ResolveRubrickCube.h"

#include "engine/core/Print.h"
#include "src/AppGames/Player.h"
#include "src/AppGames/Sprite.h"
#include "src/Singletons.h"
#include "src/lib/AI/Lib_AI_DecisionTree.h"
#include "src/lib/AI/Lib_AI_WorldAction.h"
#include "src/lib/AI/Lib_AI_WorldState.h"
#include "src/lib/Lib_math.h"
#include "src/lib/Lib_math_dataset.h"

using mx::Array;
using mx::String;
using mx::Variant;
using WA = Lib_AI_WorldAction;

namespace {

String sticker(const Array& c, int x, int y, int z) {
    return c[x].as_array_ref()[y].as_array_ref()[z].to_string();
}

// A face: its colour and the cube position of in-face indices (a, b).
struct Face {
    const char* colour;
    int plane;  // 0..2: the axis whose index is fixed
    int value;  // 0 or 4
};
// The order fixes the columns of the event row, nine for each face, and agrees with FACE1 to FACE6
// in printCube; reordering it would change the meaning of saved datasets.
const Face FACES[6] = {{"R", 2, 0}, {"B", 0, 4}, {"W", 2, 4}, {"G", 0, 0}, {"O", 1, 4}, {"Y", 1, 0}};

// The cube indices (x, y, z) of in-face indices (a, b): the two free axes in order.
void pos(const Face& f, int a, int b, int& x, int& y, int& z) {
    // The free axes keep their order x, y, z. For "W" (plane 2, value 4) a = 1, b = 3 gives (1, 3,
    // 4); for "B" (plane 0, value 4) it gives (4, 1, 3).
    int p[3];
    p[f.plane] = f.value;
    int free1 = f.plane == 0 ? 1 : 0, free2 = f.plane == 2 ? 1 : 2;
    p[free1] = a;
    p[free2] = b;
    x = p[0];
    y = p[1];
    z = p[2];
}

}  // namespace

MX_REGISTER_CLASS(AI_ResolveRubrickCube)

void AI_ResolveRubrickCube::_bind(mx::ClassBinder<AI_ResolveRubrickCube>& b) {
    b.ready(&AI_ResolveRubrickCube::_ready);
    b.method("run", &AI_ResolveRubrickCube::run);
}

AI_ResolveRubrickCube::AI_ResolveRubrickCube() = default;

AI_ResolveRubrickCube::~AI_ResolveRubrickCube() {
    for (WA* a : actions) a->free();
    // The cube is null when run was never called; the two deletes below accept null as well.
    if (cube) cube->free();
    delete actor;
    delete owner;
}

void AI_ResolveRubrickCube::_ready() {
    mx::print_line("AI_ResolveRubrickCube: dataset generation from the solved cube starts");
    run();
}

// Stickers lie on the outer layers of a 5x5x5 grid, one index 0 or 4 and the other two 1..3; the
// remaining cells stay empty. Each text holds colour and home place, as "W_1_3" at (1, 3, 4), so
// all 54 differ. The caller owns the result.
Lib_AI_WorldState* AI_ResolveRubrickCube::solvedCube() {
    auto* s = new Lib_AI_WorldState();
    Array c = math()->newMatrix_3D(5, Variant());
    for (const Face& f : FACES)
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) {
                int x, y, z;
                pos(f, a, b, x, y, z);
                c[x].as_array_ref()[y].as_array_ref()[z] =
                    String(f.colour) + "_" + std::to_string(a) + "_" + std::to_string(b);
            }
    s->state = c;
    return s;
}

// Gives 54 stickers and a closing "OUT", 55 entries. A sticker's index is face * 9 + (a - 1) * 3 +
// (b - 1), so the place of "W_1_3" on the solved cube is 2 * 9 + 0 + 2 = 20.
Array AI_ResolveRubrickCube::cubeToArrayEvent(const Lib_AI_WorldState* state) {
    const Array& c = state->state.as_array_ref();
    Array row;
    for (const Face& f : FACES)
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) {
                int x, y, z;
                pos(f, a, b, x, y, z);
                row.push_back(sticker(c, x, y, z));
            }
    row.push_back("OUT");
    return row;
}

void AI_ResolveRubrickCube::applyActionToWorld(Lib_AI_WorldState* state, const WA* action) {
    const String& t = action->type;
    // Other action types leave the cube as it is.
    if (t.rfind("ROTATE_ORIZ_", 0) != 0) return;
    // The prefix is 12 characters long, so "ROTATE_ORIZ_3" gives layer 3. std::stoi throws if no
    // number follows.
    const int r = std::stoi(t.substr(12));
    Array c = state->state.as_array_ref();
    // Sources are read from a duplicate because the loop overwrites cells it still needs: (4, r,
    // 1) is written first and is the source of the very next assignment.
    const Array old = math()->newMatrix_3D_duplicate(c);
    auto set = [&](int x, int y, int z, const String& v) { c[x].as_array_ref()[y].as_array_ref()[z] = v; };
    for (int k = 1; k <= 3; ++k) {
        set(4, r, k, sticker(old, k, r, 0));
        set(4 - k, r, 4, sticker(old, 4, r, k));
        set(0, r, k, sticker(old, k, r, 4));
        set(k, r, 0, sticker(old, 0, r, k));
    }
    // Only the outer layers carry a face: layer 3 the one at y = 4, layer 1 the one at y = 0. Its
    // stickers turn within the face, (1, y, 3) moving to (1, y, 1), while the centre (2, y, 2)
    // stays.
    if (r == 1 || r == 3) {
        const int y = r == 3 ? 4 : 0;
        for (int x = 1; x <= 3; ++x)
            for (int z = 1; z <= 3; ++z) set(x, y, z, sticker(old, z, y, 4 - x));
    }
    mx::print_line("applyActionToWorld AFTER:" + t);
    printCube(state);
}

void AI_ResolveRubrickCube::printCube(const Lib_AI_WorldState* state) {
    const Array& c = state->state.as_array_ref();
    const char* titles[6] = {"FACE1 XY:", "FACE2 YZ:", "FACE3 XY:", "FACE4 YZ:", "FACE5 XZ:", "FACE6 XZ:"};
    String text;
    for (int f = 0; f < 6; ++f) {
        text += String("\n") + titles[f] + "\n";
        // Runs downwards so that the highest index is printed on top.
        for (int line = 3; line >= 1; --line) {
            for (int i = 1; i <= 3; ++i) {
                int x, y, z;
                switch (f) {
                    case 0: x = i, y = line, z = 0; break;
                    case 1: x = 4, y = line, z = i; break;
                    case 2: x = i, y = line, z = 4; break;
                    case 3: x = 0, y = line, z = i; break;
                    case 4: x = i, y = 4, z = line; break;
                    default: x = i, y = 0, z = line; break;
                }
                text += sticker(c, x, y, z) + " ";
            }
            text += "\n";
        }
    }
    // Drops the last line break, as print_line ends the line itself.
    text.pop_back();
    mx::print_line(text);
}

// Tries each action once from the solved cube, so the examples are one turn deep and share the
// same input event. The tree, actor and owner must exist already.
void AI_ResolveRubrickCube::generateDatasetFromZero(Lib_math_dataset& ds, Lib_AI_WorldState* solved,
                                                    const std::vector<WA*>& acts) {
    for (WA* a : acts) {
        if (!a->isApplicableToState(solved)) continue;
        a->inputEvent = cubeToArrayEvent(solved);
        actor->lifePoints = 0;
        owner->gamePoints = 0;
        // The result is not used, the turned cube is built below. It is freed only if it is a
        // separate object, since the solved cube is needed for the next action.
        Lib_AI_WorldState* same = a->executeAction(solved);
        if (same && same != solved) same->free();
        auto* next = new Lib_AI_WorldState();
        // The duplicate keeps the turn away from the solved cube, from which the next action must
        // start.
        next->state = math()->newMatrix_3D_duplicate(solved->state.as_array_ref());
        applyActionToWorld(next, a);
        actor->lifePoints = 0;
        owner->gamePoints = evaluateGamePoints(next);
        a->complete();
        if (a->feedbackPointsOnInEventOutAction() > 0)
            tree->learn(a->inputEvent.to_array(), Variant(a), ds.data, ds.dataColNames);
        next->free();
    }
}

// Sets up the tree, the actor with its owner, and the actions before generating; the cube and the
// actions are kept until the destructor.
void AI_ResolveRubrickCube::run() {
    tree = std::make_shared<Lib_AI_DecisionTree>();
    tree->isDynamicUpdatingDecisionTree = true;
    dataset = std::make_shared<Lib_math_dataset>();
    owner = new Player();
    owner->set_name("Player1");
    actor = new Sprite();
    actor->set_name("Sprite1");
    actor->ownerPlayer = Variant(owner);
    cube = solvedCube();
    for (const char* name : ACTIONS) {
        auto* a = new WA();
        a->init(name, Variant());
        a->setActor(actor);
        actions.push_back(a);
    }
    printCube(cube);
    dataset->name = "rubikCube";
    dataset->data = Array();
    generateDatasetFromZero(*dataset, cube, actions);
    // Needs the generated rows, so it comes after the generation and before the save.
    dataset->buildColnamesFromData();
    dataset->saveData(FOLDER + "rubikCube.data", true);
}
