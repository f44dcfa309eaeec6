// The monthly cash flow over owned building cells and actors, the healing, production and
// houses, and the economy report of a player with its three orders of value lines.
#include <gtest/gtest.h>

#include "src/AppGames/Sprite.h"
#include "tests/src/AppGames/SessionFixture.h"

using mx::String;
using mx::Vector2;
using session_test::SessionTest;

namespace {

// Builds the two kinds of earners a month looks at: actors from walker() and building cells filled
// in by income(). Sides and cells themselves come from the base fixture, so start() has to run
// before either helper is used.
class CashFlowTest : public SessionTest {
protected:
    // The instanced scene must have a Sprite at its root, as the cast result is used unchecked.
    // The position is the middle of cell (5, 5) on a 64-pixel grid: 64 * 5 + 32 = 352. The owner
    // is given by name, before the actor enters the tree; a null owner leaves the name as the
    // scene set it, which makes a stray.
    Sprite* walker(const String& name, Player* owner) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/SpriteWalker");
        auto* s = dynamic_cast<Sprite*>(packed->instance());
        s->set_name(name);
        s->set_position(Vector2(64 * 5 + 32, 64 * 5 + 32));
        if (owner) s->ownerPlayerName = owner->get_name();
        printed([&] { gv->unitArmyNodeContainer->add_child(s); });
        // The upper limit of healing in these tests.
        s->lifePointsDefault = 100;
        return s;
    }
    // Takes money, food, wood, mineral, production, house. The report's actor and totals blocks
    // use other orders, so check the position of a number here before changing an expected text.
    static void income(MapCell* c, int money, int food, int wood, int mineral, int production, int house) {
        c->money = money;
        c->resource_Food = food;
        c->resource_Wood = wood;
        c->resource_Mineral = mineral;
        c->resource_Production = production;
        c->resource_House = house;
    }
};

TEST_F(CashFlowTest, AMonthCreditsOwnedCellsAndActorsHealsAndCountsHouses) {
    start();
    Player* red = player("Red");
    Player* blue = player("Blue");
    MapCell* a = building("A", Vector2(1, 1), red);
    MapCell* b = building("B", Vector2(3, 1), red);
    MapCell* wild = building("Wild", Vector2(5, 1), nullptr);
    income(a, 5, 1, 0, 0, 4, 2);
    income(b, 3, 0, 2, 1, 1, 0);
    // Large amounts on a cell without an owner: a single one credited to a side would upset the
    // small sums below.
    income(wild, 100, 100, 100, 100, 100, 100);
    Sprite* hurt = walker("Hurt", red);
    Sprite* bad = walker("Bad", blue);
    Sprite* stray = walker("Stray", nullptr);
    // Five below the limit, so a full step of ten would overshoot it.
    hurt->lifePoints = 95;
    hurt->resource_House = 1;
    hurt->money = 2;
    bad->lifePoints = 50;
    stray->lifePoints = 50;
    stray->money = 70;
    red->money = 10;
    // A wrong stock on purpose: houses are counted anew each month, so 40 has to give way to 2 + 0
    // + 1 = 3.
    red->resource_House = 40;
    red->resource_Production = 7;

    session->execCashFlow();
    EXPECT_EQ(red->money, 10 + 5 + 3 + 2);
    // The balance holds this month's income only, 5 + 3 + 2, without the 10 already in stock.
    EXPECT_EQ(red->money_flow_balance, 10);
    EXPECT_EQ(red->resource_Food, 1);
    EXPECT_EQ(red->resource_Wood_flow_balance, 2);
    EXPECT_EQ(red->resource_Mineral, 1);
    EXPECT_EQ(red->resource_Production_flow_balance, 5);
    EXPECT_EQ(red->resource_Production, 7);  // the stock is not touched by the month
    EXPECT_EQ(red->resource_House, 3);        // whatever it was before
    EXPECT_EQ(hurt->lifePoints, 100);
    // Blue's actor gains ten points, 50 to 60, while Red's stops at 100 instead of 105. The
    // ownerless one is not healed at all.
    EXPECT_EQ(bad->lifePoints, 60);
    EXPECT_EQ(stray->lifePoints, 50);
    EXPECT_EQ(blue->money, 0);

    // The next month starts the balances from 0 again.
    b->money = 0;
    // With both other sources at 0 only A's 5 is left: the balance reads 5 and not 15, and the
    // stock goes from 20 to 25.
    hurt->money = 0;
    session->execCashFlow();
    EXPECT_EQ(red->money_flow_balance, 5);
    EXPECT_EQ(red->money, 25);

    // A new building: production and houses from the buildings only.
    session->updatePlayerResources();
    // Here the production stock is replaced, 4 + 1 = 5 instead of 7, where the month left it
    // alone. Houses drop from 3 to 2 because the actor's one is not counted.
    EXPECT_EQ(red->resource_Production, 5);
    EXPECT_EQ(red->resource_House, 2);
}

TEST_F(CashFlowTest, TheEconomyReportListsStocksCellsActorsAndTotalsInTheirOrders) {
    start();
    Player* red = player("Red");
    MapCell* farm = building("Farm", Vector2(1, 1), red);
    farm->categoryDesc = "City";
    // Farm and knight get amounts that differ within each block, so two swapped lines change the
    // text.
    income(farm, 5, 2, 7, 1, 4, 2);
    // Blue's cell has to be absent from Red's list of locations.
    building("Fort", Vector2(4, 1), player("Blue"));
    Sprite* knight = walker("Knight", red);
    knight->money = 1;
    knight->resource_Mineral = 3;
    knight->resource_Wood = 6;
    knight->resource_Food = 8;
    knight->resource_Production = 9;
    knight->resource_House = 1;
    red->money = 13;
    red->resource_Food = 2;
    // The stocks cover the three ways a number is written: +13 with a sign, a bare 0 for the
    // untouched wood, and -1.
    red->resource_Mineral = -1;
    red->resource_House = 3;
    const String sep = String(45, '-') + " \n";
    // Cells list food, wood, mineral after the money, actors mineral, wood, food, and the totals
    // wood, food, mineral. The totals add cell and actor income, such as wood 7 + 6 = 13, and
    // leave the stocks out: money is 5 + 1 = 6 although Red holds 13.
    const String expected =
        "Economy and Resource Report of Player Red:\n" + sep + "Money:+13 Food:+2 Wood:0 Mineral:-1 House:+3 \n" + sep +
        "Map locations: \n"
        "City - Farm: \n"
        "- Money: \t\t+5\n- Food: \t\t+2\n- Wood: \t\t+7\n- Mineral: \t\t+1\n- Production: \t\t+4\n- House: \t\t+2\n"
        "\n"
        "Units: \n"
        "Knight: \n"
        "\n"
        "- Money: \t\t+1\n- Mineral: \t\t+3\n- Wood: \t\t+6\n- Food: \t\t+8\n- Production: \t\t+9\n- House: \t\t+1\n"
        "\n" + sep +
        "- Money: \t\t+6\n- Wood: \t\t+13\n- Food: \t\t+10\n- Mineral: \t\t+4\n- Production: \t\t+13\n- House: \t\t+3\n";
    EXPECT_EQ(session->toStringCashFlow(red), expected);

    // A side that owns nothing still gets both headers while the map has cells and actors.
    const String green = session->toStringCashFlow(player("Green"));
    EXPECT_EQ(green, "Economy and Resource Report of Player Green:\n" + sep + "Money:0 Food:0 Wood:0 Mineral:0 House:0 \n" +
                         sep + "Map locations: \n\nUnits: \n\n" + sep +
                         "- Money: \t\t0\n- Wood: \t\t0\n- Food: \t\t0\n- Mineral: \t\t0\n- Production: \t\t0\n- House: \t\t0\n");
    EXPECT_EQ(session->toStringPlayer(red), "Report of Player Red:\n");
}

}  // namespace
