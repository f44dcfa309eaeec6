// What the sessions, screens, controllers and AI examples ask of the actor besides its own
// steps: a plain holder outside the tree, a shared template whose ready step runs again, the
// child roles read by name, the manifest and the label formatter over it.
#include <gtest/gtest.h>

#include "tests/src/AppGames/SpriteFixture.h"

using mx::Variant;
using mx::Vector2;
using sprite_test::SpriteTest;

namespace {

TEST_F(SpriteTest, AnActorWithoutSceneHoldsANameLifeAndOwnerAndDiesQuietly) {
    auto* holder = new Sprite();
    holder->set_name("X");
    holder->lifePoints = 30;
    holder->ownerPlayer = Variant(player("P1"));
    EXPECT_EQ(holder->getName(), "X");
    EXPECT_EQ(holder->getLifePoints(), 30);
    EXPECT_EQ(holder->getOwnerPlayer(), player("P1"));
    EXPECT_TRUE(holder->isAliveUnit());
    EXPECT_FALSE(holder->getCpu());
    EXPECT_TRUE(holder->getLoopingCurrentAnim());  // no animation at all
    testing::internal::CaptureStdout();
    holder->setDamage(40);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(holder->isAliveUnit());
    EXPECT_EQ(holder->getLifePoints(), 0);
    holder->free();
}

TEST_F(SpriteTest, ASharedTemplateBindsItsChildrenOutsideTheTreeAndGivesItsManifest) {
    Variant t = gv->getClassTemplateFromShareMem(sprite_test::FIGHTER);
    auto* tmpl = dynamic_cast<Sprite*>(t.to_object());
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(tmpl->is_inside_tree());
    for (int run = 0; run < 2; ++run) {
        testing::internal::CaptureStdout();
        tmpl->call("_ready");
        testing::internal::GetCapturedStdout();
        EXPECT_NE(tmpl->get("node_animatedSprite").to_object(), nullptr);
        EXPECT_NE(tmpl->get("node_animationPlayer").to_object(), nullptr);
        EXPECT_NE(tmpl->get("node_collisionShape").to_object(), nullptr);
        EXPECT_EQ(tmpl->get("node_animatedSprite2").to_object(), nullptr);  // the fighter has none
        EXPECT_EQ(tmpl->data_dict["filename"], Variant(mx::String(sprite_test::FIGHTER)));
    }
    const mx::String manifest = tmpl->toStringManifest();
    EXPECT_EQ(manifest, tmpl->get_name() + "\nlifePoints=" + std::to_string(tmpl->lifePoints) + "\nattackPoints=" +
                            std::to_string(tmpl->attackPoints) + "\ndefendPoints=" +
                            std::to_string(tmpl->defendPoints) + "\n");
    EXPECT_EQ(gv->format_label_string(mx::String("OBJ_SCENE.toStringManifest()OBJ_PATH=") + sprite_test::FIGHTER),
              Variant(manifest));

    // An actor on the map answers the same names; its floor test is the body's.
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1));
    EXPECT_EQ(w->get("node_rayCast").to_object(), w->node_rayCast.get());
    EXPECT_EQ(w->call("is_on_floor"), Variant(false));
}

}  // namespace
