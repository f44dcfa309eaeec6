// Spatial transforms: Euler round trips, local and global forms through turned and scaled
// parents, the turning helpers, and non-finite input refused with one line.
#include "engine/spatial/Node3D.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneTree.h"

namespace mx {
namespace {

void expect_near(const Vector3& a, const Vector3& b, real_t eps = 1e-9) {
    EXPECT_NEAR(a.x, b.x, eps) << Variant(a).to_string() << " vs " << Variant(b).to_string();
    EXPECT_NEAR(a.y, b.y, eps) << Variant(a).to_string() << " vs " << Variant(b).to_string();
    EXPECT_NEAR(a.z, b.z, eps) << Variant(a).to_string() << " vs " << Variant(b).to_string();
}

TEST(Node3DTest, EulerAnglesRoundTripAndTurnTheAxes) {
    const Vector3 cases[] = {{0, 0, 0}, {0.3, 0, 0}, {0, 1.2, 0}, {0, 0, -0.7}, {0.4, -2.5, 1.1}, {-1.2, 3.0, -3.0}};
    for (const Vector3& e : cases) {
        Basis b = Basis::from_euler(e);
        expect_near(b.get_euler(), e);
        EXPECT_NEAR(b.determinant(), 1, 1e-12);
        EXPECT_TRUE((b * b.inverse()).is_equal_approx(Basis()));
    }
    // Yaw of 90 degrees: counter-clockwise from above, so -z (ahead) turns to -x.
    Basis yaw = Basis::from_euler(Vector3(0, M_PI / 2, 0));
    expect_near(yaw.xform(Vector3(0, 0, -1)), Vector3(-1, 0, 0));
    // Yaw is applied after pitch: a pitched-up, turned node looks up and to the left.
    Basis both = Basis::from_euler(Vector3(M_PI / 4, M_PI / 2, 0));
    expect_near(both.xform(Vector3(0, 0, -1)), Vector3(-std::sqrt(0.5), std::sqrt(0.5), 0));
}

TEST(Node3DTest, LocalAndGlobalThroughTurnedScaledParents) {
    SceneTree tree;
    auto* parent = new Node3D();
    parent->set_translation(Vector3(10, 0, 0));
    parent->set_rotation_degrees(Vector3(0, 90, 0));
    parent->set_scale(Vector3(2, 2, 2));
    tree.get_root()->add_child(parent);
    auto* child = new Node3D();
    child->set_translation(Vector3(0, 1, -1));
    parent->add_child(child);
    // (0, 1, -1) scaled by 2 and turned a quarter left: (-2, 2, 0), then moved by 10 along x.
    expect_near(child->get_global_translation(), Vector3(8, 2, 0));
    expect_near(child->to_local(Vector3(8, 2, 0)), Vector3());
    expect_near(child->to_global(Vector3(0, 0, -1)), Vector3(6, 2, 0));
    // The global transform follows a parent that moves (cached until then).
    parent->translate(Vector3(0, 5, 0));
    expect_near(child->get_global_translation(), Vector3(8, 7, 0));
    child->set_global_translation(Vector3(0, 0, 0));
    expect_near(child->get_translation(), Vector3(0, -2.5, -5));
    expect_near(child->get_global_translation(), Vector3());
    // set_global_transform keeps the global form and the scale, taking the parent out.
    Transform3D g(Basis::from_euler(Vector3(0, 0.5, 0)), Vector3(1, 2, 3));
    child->set_global_transform(g);
    EXPECT_TRUE(child->get_global_transform().is_equal_approx(g));
    expect_near(child->get_scale(), Vector3(0.5, 0.5, 0.5));
    // A node moved to another parent is placed in the new one.
    parent->remove_child(child);
    tree.get_root()->add_child(child);
    expect_near(child->get_global_translation(), child->get_translation());
    // rotation_degrees is the rotation in degrees, scale keeps its sign through set_transform.
    auto* n = new Node3D();
    tree.get_root()->add_child(n);
    n->set_rotation_degrees(Vector3(30, 60, 0));
    expect_near(n->get_rotation(), Vector3(M_PI / 6, M_PI / 3, 0));
    n->set_scale(Vector3(1, 3, 1));
    n->set_transform(n->get_transform());
    expect_near(n->get_scale(), Vector3(1, 3, 1));
    expect_near(n->get_rotation(), Vector3(M_PI / 6, M_PI / 3, 0));
}

TEST(Node3DTest, TurningHelpersAndLookAt) {
    SceneTree tree;
    auto* n = new Node3D();
    tree.get_root()->add_child(n);
    n->rotate_y(M_PI / 2);
    n->translate_object_local(Vector3(0, 0, -1));  // one step ahead, which now is -x
    expect_near(n->get_translation(), Vector3(-1, 0, 0));
    n->rotate_object_local(Vector3(1, 0, 0), M_PI / 2);  // pitch up about its own x axis
    expect_near(n->get_global_transform().basis.xform(Vector3(0, 0, -1)), Vector3(0, 1, 0));
    auto* eye = new Node3D();
    tree.get_root()->add_child(eye);
    eye->set_translation(Vector3(0, 5, 5));
    eye->look_at(Vector3(0, 0, 0));
    expect_near(eye->get_global_transform().basis.xform(Vector3(0, 0, -1)), Vector3(0, -1, -1).normalized());
    expect_near(eye->get_rotation_degrees(), Vector3(-45, 0, 0), 1e-7);
    // Straight down still gives a sound basis.
    eye->look_at(Vector3(0, -10, 5));
    EXPECT_NEAR(eye->get_global_transform().basis.determinant(), 1, 1e-9);
}

TEST(Node3DTest, NonFiniteInputIsRefusedWithOneLine) {
    SceneTree tree;
    auto* n = new Node3D();
    n->set_name("Box");
    tree.get_root()->add_child(n);
    n->set_translation(Vector3(1, 2, 3));
    const real_t nan = std::nan("");
    testing::internal::CaptureStderr();
    n->set_translation(Vector3(nan, 0, 0));
    String err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("Node3D Box: translation"), String::npos) << err;
    testing::internal::CaptureStderr();
    n->set_rotation(Vector3(0, INFINITY, 0));
    n->set_scale(Vector3(nan, 1, 1));
    n->set_global_translation(Vector3(0, 0, nan));
    n->look_at(Vector3(nan, 0, 0));
    Transform3D bad;
    bad.origin.y = nan;
    n->set_transform(bad);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 5) << err;
    EXPECT_EQ(n->get_translation(), Vector3(1, 2, 3));
    EXPECT_EQ(n->get_rotation(), Vector3());
    EXPECT_EQ(n->get_scale(), Vector3(1, 1, 1));
    EXPECT_TRUE(n->get_global_transform().is_finite());
}

}  // namespace
}  // namespace mx
