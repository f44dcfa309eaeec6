// The information bars: one refresh updates the counter, then the bar; the double bar
// refreshes the first player's strip, then the second's. The scenes load once the counter
// widget's scene is in the resources.
#include "scenes/UI/ProgressBar/Infobar.h"
#include "scenes/UI/ProgressBar/Infobar_Double.h"

#include "engine/io/ResourceLoader.h"
#include "tests/scenes/UI/WidgetFixture.h"

namespace ui_test {

// Writes its name into a shared log when refreshed.
class RefreshLog : public mx::Node {
    MX_CLASS(RefreshLog, mx::Node)
public:
    std::vector<mx::String>* log = nullptr;
    void updateUI() { log->push_back(get_parent()->get_name() + "/" + get_name()); }
};
MX_REGISTER_CLASS(RefreshLog)
void RefreshLog::_bind(mx::ClassBinder<RefreshLog>& b) { b.method("updateUI", &RefreshLog::updateUI); }

namespace {

class InfobarTest : public WidgetTest {
protected:
    Infobar* strip(mx::Node* parent, const mx::String& name) {
        auto* bar = add<Infobar>(parent, name);
        for (const char* part : {"BarLifePoints", "CounterPoints"}) add<RefreshLog>(bar, part)->log = &log_;
        return bar;
    }
    std::vector<mx::String> log_;
};

TEST_F(InfobarTest, RefreshesCounterThenBarAndFirstPlayerThenSecond) {
    strip(root(), "Infobar")->call("updateUI");
    EXPECT_EQ(log_, (std::vector<mx::String>{"Infobar/CounterPoints", "Infobar/BarLifePoints"}));
    log_.clear();
    // Children in the other order: the refresh order is still the players'.
    auto* two = add<Infobar_Double>(root(), "Double");
    strip(two, "Infobar_Player2");
    strip(two, "Infobar_Player1");
    two->call("updateUI");
    EXPECT_EQ(log_, (std::vector<mx::String>{"Infobar_Player1/CounterPoints", "Infobar_Player1/BarLifePoints",
                                             "Infobar_Player2/CounterPoints", "Infobar_Player2/BarLifePoints"}));
    // A strip without its parts refreshes nothing and does not fail.
    add<Infobar>(root(), "Empty")->updateUI();
}

TEST_F(InfobarTest, ScenesLoadWithTheCounterWidget) {
    if (!mx::ResourceLoader::exists("scenes/UI/Counter/Counter")) GTEST_SKIP() << "the counter widget's scene is not here";
    auto* two = load<Infobar_Double>("scenes/UI/ProgressBar/Infobar_Double");
    ASSERT_TRUE(two);
    EXPECT_TRUE(two->get_node("Infobar_Player1/CounterPoints"));
    EXPECT_TRUE(two->get_node("Infobar_Player2/BarLifePoints"));
    EXPECT_FALSE(two->get_node_as<mx::Control>("Infobar_Player2")->is_visible());
    two->updateUI();
}

}  // namespace
}  // namespace ui_test
