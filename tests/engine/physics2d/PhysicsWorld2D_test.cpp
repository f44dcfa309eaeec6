// The world: who sees whom by layers and masks (moves, falls, areas and rays alike), ray
// casts with exclusions, point and rectangle queries, and the same positions bit for bit
// when the same scene runs again, also after its bodies were written to a scene file and
// read back.
#include "engine/physics2d/PhysicsWorld2D.h"

#include <cstring>
#include <functional>

#include "engine/physics2d/RayCast2D.h"
#include "engine/scene/PackedScene.h"
#include "tests/engine/physics2d/Physics2DFixture.h"

namespace mx {
namespace {

using test::add_body;
using test::box_shape;

// Builds small scenes, steps them and asks the world what meets what: through layers and masks,
// through rays, points and rectangles, and through where bodies come to rest. One test turns on
// repeatability: falling_scene_text writes a pile as scene text, run_pile steps it, bodies_hash
// condenses the end state, and save_bodies writes the bodies back as text for another run. That
// comparison is exact, so a body that ends one bit away changes the result. Refused input is
// checked by counting lines on stderr and by the state that was kept.
TEST(PhysicsWorld2DTest, LayerAndMaskTable) {
    struct Case {
        uint32_t layer_a, mask_a, layer_b, mask_b;
        bool meet;
    };
    // Two objects meet when (layer_a & mask_b) or (layer_b & mask_a) is not zero. For 2/2 against
    // 1/1 both are zero, so they pass; for 1/0 against 2/1 the first is 1, so they meet.
    const Case cases[] = {
        {1, 1, 1, 1, true},
        {1, 0, 2, 1, true},  // b's mask sees a's layer: enough
        {2, 1, 1, 0, true},  // a's mask sees b's layer
        {2, 2, 1, 1, false},
        {1, 2, 4, 8, false},
        {0, 1u << 19, 1u << 19, 0, true},
        {1u << 31, 0, 0, 1u << 31, true},  // all 32 bits count
        {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer_a << "/" << c.mask_a << " vs " << c.layer_b << "/" << c.mask_b);
        test::PhysicsTree t;
        auto* floor = add_body<StaticBody2D>(t.scene, "Floor", {0, 50}, box_shape({500, 50}));
        auto* mover = add_body<KinematicBody2D>(t.scene, "Mover", {-100, -10}, box_shape({5, 5}));
        auto* faller = add_body<RigidBody2D>(t.scene, "Faller", {100, -20}, box_shape({5, 5}));
        auto* zone = add_body<Area2D>(t.scene, "Zone", {300, 0}, box_shape({20, 20}));
        // Side a of a row goes to all three kinds of object and side b to the floor, so a single
        // row checks moves, falls and areas together.
        for (CollisionObject2D* o : std::initializer_list<CollisionObject2D*>{mover, faller, zone}) {
            o->set_collision_layer(c.layer_a);
            o->set_collision_mask(c.mask_a);
        }
        floor->set_collision_layer(c.layer_b);
        floor->set_collision_mask(c.mask_b);
        // Long enough for the faller to cross the 15 px below it. It then rests with its centre
        // near y = -5, or has dropped through to a positive y.
        t.tree.step_frames(60);
        EXPECT_EQ(mover->move_and_collide({0, 100}) != nullptr, c.meet);
        EXPECT_EQ(faller->get_position().y < 0, c.meet) << faller->get_position().y;
        EXPECT_EQ(zone->overlaps_body(floor), c.meet);
        // A ray's mask is tested against the layer only.
        Dictionary hit = Physics2DDirectSpaceState::of(&t.tree)->intersect_ray({300, -100}, {300, 200}, {}, c.mask_a);
        // The ray also crosses the zone. In the row 2/2 against 1/1 the zone's layer would match
        // the mask, yet no hit is expected: areas are left out unless asked for.
        EXPECT_EQ(!hit.empty(), (c.layer_b & c.mask_a) != 0);
    }
}

TEST(PhysicsWorld2DTest, RayCastsFirstHitExclusionsAndAreas) {
    test::PhysicsTree t;
    auto* near_box = add_body<StaticBody2D>(t.scene, "Near", {100, 0}, box_shape({10, 10}));
    auto* far_box = add_body<StaticBody2D>(t.scene, "Far", {200, 0}, box_shape({10, 10}));
    auto* zone = add_body<Area2D>(t.scene, "Zone", {50, 0}, box_shape({10, 10}));
    // Puts the two boxes on different layers: mask 3 sees both, mask 2 sees this one alone.
    far_box->set_collision_layer(2);
    t.tree.step_frames(1);
    auto space = Physics2DDirectSpaceState::of(&t.tree);
    struct Case {
        const char* name;
        Array exclude;
        int64_t mask;
        bool areas;
        Node* want;
        // Where the ray enters the target: the near box is centred at 100 with a half width of 10,
        // so 90.
        real_t x;
    };
    const Case cases[] = {
        {"first body", {}, 3, false, near_box, 90},
        {"excluded first", {Variant(near_box)}, 3, false, far_box, 190},
        {"masked out", {}, 2, false, far_box, 190},
        {"areas too", {}, 3, true, zone, 40},
        {"nothing left", {Variant(near_box), Variant(far_box)}, 3, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dictionary hit = space->intersect_ray({0, 0}, {400, 0}, c.exclude, c.mask, true, c.areas);
        if (!c.want) {
            EXPECT_TRUE(hit.empty());
            // An empty result has no collider, position or normal to check.
            continue;
        }
        ASSERT_FALSE(hit.empty());
        EXPECT_EQ(hit["collider"].to_object(), c.want);
        EXPECT_NEAR(hit["position"].to_vector2().x, c.x, 1e-3);
        EXPECT_EQ(hit["normal"].to_vector2(), Vector2(-1, 0));
    }
    // The ray node leaves out its own body and keeps its hit until the next test.
    auto* ray = new RayCast2D();
    ray->set_cast_to({300, 0});
    // Must cover the near box's layer as well; with the far box's layer alone, leaving out the
    // ray's own body would go untested.
    ray->set_collision_mask(3);
    near_box->add_child(ray);
    t.tree.step_frames(1);
    ASSERT_TRUE(ray->is_colliding());
    EXPECT_EQ(ray->get_collider(), far_box);
    ray->add_exception(far_box);
    // Tests again at once, without a step. Until then the old hit on far_box would still be
    // reported.
    ray->force_raycast_update();
    EXPECT_FALSE(ray->is_colliding());
    // Point and rectangle queries.
    EXPECT_EQ(space->intersect_point({100, 5}).size(), 1);
    EXPECT_EQ(space->intersect_point({50, 0}, 32, {}, 0x7FFFFFFF, true, true).size(), 1);
    // The rectangle runs from x = 80 to 280 and so covers both boxes; the next call has the same
    // area but a limit of one result.
    EXPECT_EQ(space->intersect_rect(Rect2(80, -5, 200, 10), 32, {}, 3).size(), 2);
    EXPECT_EQ(space->intersect_rect(Rect2(80, -5, 200, 10), 1, {}, 3).size(), 1);
}

TEST(PhysicsWorld2DTest, ConcavePolygonsAreSplitIntoConvexPiecesAndDegenerateOnesRefused) {
    test::PhysicsTree t;
    // A U: two walls on a floor, the notch between them open.
    auto* cup = test::add_polygon_body<StaticBody2D>(
        t.scene, "Cup", {0, 0}, {{0, 0}, {300, 0}, {300, 200}, {200, 200}, {200, 100}, {100, 100}, {100, 200}, {0, 200}});
    auto* ball = add_body<RigidBody2D>(t.scene, "Ball", {150, 150}, test::circle_shape(10));
    ball->set_gravity_scale(-1);  // falls up, into the notch's floor at y = 100
    t.tree.step_frames(120);
    auto space = Physics2DDirectSpaceState::of(&t.tree);
    EXPECT_EQ(space->intersect_point({50, 150}).size(), 1);   // in an arm
    EXPECT_EQ(space->intersect_point({250, 50}).size(), 1);   // in the base
    EXPECT_EQ(space->intersect_point({150, 180}).size(), 0);  // in the notch
    // The notch's floor at 100 plus the ball's radius of 10. Were the outline filled out to its
    // convex hull, the ball would have started inside the cup.
    EXPECT_NEAR(ball->get_position().y, 110, 0.6);
    EXPECT_NEAR(ball->get_position().x, 150, 0.5);

    auto* shape = static_cast<CollisionPolygon2D*>(cup->get_node("CollisionPolygon2D"));
    // In turn: too few points, no area, edges that cross, and a coordinate that is no number. In
    // the third, the edge from (0, 0) to (20, 10) meets the one from (20, 0) to (0, 5) near (6.7,
    // 3.3).
    const std::vector<std::vector<Vector2>> bad = {
        {{0, 0}, {10, 0}}, {{0, 0}, {10, 0}, {20, 0}}, {{0, 0}, {20, 10}, {20, 0}, {0, 5}}, {{0, 0}, {NAN, 0}, {0, 9}}};
    for (const auto& pts : bad) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(shape->set_polygon(pts));
        String err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("CollisionPolygon2D \"CollisionPolygon2D\": refused the polygon"), String::npos) << err;
    }
    // The eight points of the cup are still there after four refusals.
    EXPECT_EQ(shape->get_polygon().size(), 8u);
}

// A scene of boxes and balls falling onto a floor and a slope, and a box sliding along.
String falling_scene_text() {
    String s = "[node name=\"Pile\" class=\"Node2D\"]\n\n";
    s += "[node name=\"Floor\" parent=\".\" class=\"StaticBody2D\"]\nposition = Vector2( 0, 400 )\n\n";
    s += "[node name=\"Shape\" parent=\"Floor\" class=\"CollisionShape2D\"]\n"
         "shape = { \"type\": \"RectangleShape2D\", \"extents\": Vector2( 600, 20 ) }\n\n";
    s += "[node name=\"Slope\" parent=\".\" class=\"StaticBody2D\"]\n\n";
    s += "[node name=\"Shape\" parent=\"Slope\" class=\"CollisionPolygon2D\"]\n"
         "polygon = [ Vector2( -300, 380 ), Vector2( -100, 380 ), Vector2( -300, 250 ) ]\n\n";
    // A fixed seed, so the pile does not change from one test run to the next.
    uint64_t seed = 12345;
    auto rnd = [&seed] {
        // The product is meant to overflow: unsigned arithmetic wraps at 2^64, which is part of
        // the generator.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the upper 53 bits, as many as a double holds exactly, which gives a value from 0
        // up to but not including 1.
        return double(seed >> 11) / double(1ull << 53);
    };
    for (int i = 0; i < 40; ++i) {
        String name = "Body" + std::to_string(i);
        s += "[node name=\"" + name + "\" parent=\".\" class=\"RigidBody2D\"]\n";
        // x lies between -280 and 280 and y between -300 and 0, so the bodies start above the
        // slope and the floor, whose top is at y = 380.
        s += "position = " + var_to_str(Vector2(-280 + rnd() * 560, -rnd() * 300)) + "\n";
        s += "rotation = " + var_to_str(rnd() * 3) + "\n";
        s += "bounce = " + var_to_str(rnd() * 0.5) + "\n";
        s += "linear_velocity = " + var_to_str(Vector2(rnd() * 40 - 20, 0)) + "\n\n";
        s += "[node name=\"Shape\" parent=\"" + name + "\" class=\"CollisionShape2D\"]\n";
        // Odd numbers become circles and even ones boxes, with radii and half sizes from 4 to 12.
        if (i % 2)
            s += "shape = { \"type\": \"CircleShape2D\", \"radius\": " + var_to_str(4 + rnd() * 8) + " }\n\n";
        else
            s += "shape = { \"type\": \"RectangleShape2D\", \"extents\": " + var_to_str(Vector2(4 + rnd() * 8, 4 + rnd() * 8)) +
                 " }\n\n";
    }
    s += "[node name=\"Slider\" parent=\".\" class=\"KinematicBody2D\"]\nposition = Vector2( 200, 300 )\n\n";
    s += "[node name=\"Shape\" parent=\"Slider\" class=\"CollisionShape2D\"]\n"
         "shape = { \"type\": \"CapsuleShape2D\", \"radius\": 6, \"height\": 10 }\n";
    return s;
}

// FNV-1a over the bits of every body's position and rotation.
uint64_t bodies_hash(Node* pile) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](double v) {
        uint64_t bits;
        // Copies the bits as they are, so even a difference in the last place, or between 0.0 and
        // -0.0, changes the hash.
        std::memcpy(&bits, &v, sizeof bits);
        // Shifting takes the lowest byte first whatever the machine's byte order.
        for (int i = 0; i < 8; ++i) h = (h ^ ((bits >> (8 * i)) & 0xFF)) * 1099511628211ull;
    };
    // The hash depends on the order of the children, so a reloaded scene must list its bodies in
    // the same order.
    for (Node* c : pile->get_children())
        if (auto* n = dynamic_cast<Node2D*>(c)) {
            mix(n->get_position().x);
            mix(n->get_position().y);
            mix(n->get_rotation());
        }
    return h;
}

// Steps the scene 600 times, the slider pushed along as a script would.
uint64_t run_pile(const String& text) {
    auto scene = PackedScene::parse(text, "res://pile.scene");
    EXPECT_TRUE(scene);
    // EXPECT_TRUE does not leave the function, and ASSERT_TRUE cannot be used in one that returns
    // a value.
    if (!scene) return 0;
    SceneTree tree;
    Node* pile = scene->instance();
    tree.get_root()->add_child(pile);
    auto* slider = static_cast<KinematicBody2D*>(pile->get_node("Slider"));
    Vector2 v;
    for (int i = 0; i < 600; ++i) {
        tree.step_frames(1);
        // Keeps the fall speed from the step before and adds 20 as gravity, while x is pushed left
        // for 300 steps and then right for 300.
        v = slider->move_and_slide(Vector2(i < 300 ? -120 : 120, v.y + 20), Vector2(0, -1));
    }
    return bodies_hash(pile);
}

// The scene's bodies written back as a scene file, from their properties as they stand;
// shapes inline, as dictionaries of their class and properties.
String save_bodies(Node* pile) {
    static const char* saved[] = {"position", "rotation", "scale", "mode", "mass", "friction", "bounce",
                                  "gravity_scale", "linear_damp", "angular_damp", "linear_velocity",
                                  "angular_velocity", "collision_layer", "collision_mask", "safe_margin",
                                  "build_mode", "polygon", "shape"};
    // Turns an object value, such as a shape, into a dictionary of the kind falling_scene_text
    // writes by hand; a plain value passes through unchanged.
    auto inline_form = [](const Variant& v) -> Variant {
        Object* o = v.to_object();
        if (!o) return v;
        Dictionary d;
        d["type"] = o->get_class();
        for (const Variant& p : o->get_property_list()) d[p] = o->get(p.to_string());
        return d;
    };
    String s = "[node name=\"Pile\" class=\"Node2D\"]\n\n";
    // A std::function, because the lambda calls itself for the children and needs a name to do so.
    std::function<void(Node*, const String&)> write = [&](Node* n, const String& parent) {
        s += "[node name=\"" + n->get_name() + "\" parent=\"" + parent + "\" class=\"" + n->get_class() + "\"]\n";
        for (const char* name : saved)
            if (n->has_property(name)) s += String(name) + " = " + var_to_str(inline_form(n->get(name))) + "\n";
        s += "\n";
        // Parents are written as paths below the top node. A child of "." is named alone, so
        // Body0's shape gets the parent "Body0"; one level deeper would get "Body0/Shape".
        for (Node* c : n->get_children()) write(c, parent == "." ? n->get_name() : parent + "/" + n->get_name());
    };
    // Starts at the children, as the header of the top node is already written above.
    for (Node* c : pile->get_children()) write(c, ".");
    return s;
}

TEST(PhysicsWorld2DTest, SameSceneSameHashInTwoRunsAndAfterSaveAndReload) {
    String text = falling_scene_text();
    uint64_t first = run_pile(text);
    EXPECT_EQ(run_pile(text), first);

    auto scene = PackedScene::parse(text, "res://pile.scene");
    ASSERT_TRUE(scene);
    Node* pile = scene->instance();
    // Saved before any step, so the second text describes the same start. The hashes agree only if
    // each number survives being written and read back in full.
    String saved = save_bodies(pile);
    // This pile never joined a tree, so it is deleted by hand.
    delete pile;
    EXPECT_EQ(run_pile(saved), first) << saved.substr(0, 2000);

    // And something really moved.
    auto again = PackedScene::parse(text, "res://pile.scene");
    Node* fresh = again->instance();
    // Two runs in which nothing moved would also agree; the untouched scene must therefore hash
    // differently.
    EXPECT_NE(bodies_hash(fresh), first);
    delete fresh;
}

TEST(PhysicsWorld2DTest, NonFiniteInputIsRefusedAndTheWorldKeepsStepping) {
    test::PhysicsTree t;
    add_body<StaticBody2D>(t.scene, "Floor", {0, 50}, box_shape({500, 50}));
    auto* ball = add_body<RigidBody2D>(t.scene, "Ball", {0, -100}, test::circle_shape(5));
    // Leaves the ball in mid-fall, so the velocity noted below is not simply zero.
    t.tree.step_frames(10);
    Vector2 before = ball->get_position();
    Vector2 v_before = ball->get_linear_velocity();
    testing::internal::CaptureStderr();
    ball->set_linear_velocity({NAN, 0});
    ball->apply_central_impulse({0, INFINITY});
    ball->add_central_force({NAN, NAN});
    ball->set_mass(NAN);
    ball->set_mass(-1);
    ball->set_angular_velocity(INFINITY);
    t.world()->set_gravity({0, NAN});
    auto rect = std::make_shared<RectangleShape2D>();
    rect->set_extents({NAN, 3});
    auto circle = std::make_shared<CircleShape2D>();
    circle->set_radius(-2);
    String err = testing::internal::GetCapturedStderr();
    // One line for each refusal: six on the ball, one for gravity and two for the shapes.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 9) << err;
    EXPECT_NE(err.find("RigidBody2D \"Ball\": refused linear_velocity"), String::npos) << err;
    EXPECT_EQ(ball->get_position(), before);
    EXPECT_EQ(ball->get_linear_velocity(), v_before);
    // The refused sizes leave both shapes at the 10 they were created with.
    EXPECT_EQ(rect->get_extents(), Vector2(10, 10));
    EXPECT_EQ(circle->get_radius(), 10);
    t.tree.step_frames(120);
    EXPECT_NEAR(ball->get_position().y, -5, 0.5);  // still fell and came to rest
    EXPECT_TRUE(std::isfinite(ball->get_rotation()));

    // Nodes moved to no place at all go back where the world has them.
    auto* floor = static_cast<StaticBody2D*>(t.scene->get_node("Floor"));
    Vector2 rest = ball->get_position();
    testing::internal::CaptureStderr();
    floor->set_position({NAN, 50});
    ball->set_position({INFINITY, 0});
    // The step is where the two bad positions are noticed and undone; the bad scale is set after
    // it and waits for the next one.
    t.tree.step_frames(1);
    floor->set_scale({NAN, 1});
    t.tree.step_frames(5);
    err = testing::internal::GetCapturedStderr();
    // Three bad changes give three lines although six steps were run, so a refusal is not repeated
    // on later steps.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    EXPECT_NE(err.find("StaticBody2D \"Floor\": refused position"), String::npos) << err;
    EXPECT_EQ(floor->get_position(), Vector2(0, 50));
    EXPECT_EQ(floor->get_scale(), Vector2(1, 1));
    EXPECT_NEAR(ball->get_position().y, rest.y, 0.01);
    EXPECT_NEAR(ball->get_position().x, rest.x, 0.01);
}

}  // namespace
}  // namespace mx
