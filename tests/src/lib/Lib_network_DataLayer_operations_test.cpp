// Named operations of the data layer against the local stand-in of the web service: the
// request carries the name and the values, never statement text; each name runs its one
// statement with the values bound; values of the wrong kind, unknown names and changes to
// another user's problem are refused. The expert system's two pages as the stand-in serves them.
#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "src/AuthenticatedUser.h"
#include "tests/support/ServiceTree.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

// Records the body of every reply.
class OperationReplies : public mx::Node {
    MX_CLASS(OperationReplies, mx::Node)
public:
    std::vector<String> bodies;
    void onReply(const Array& p) { bodies.push_back(mx::str(p.back().to_dictionary()["response_body"])); }
};
MX_REGISTER_CLASS(OperationReplies)
void OperationReplies::_bind(mx::ClassBinder<OperationReplies>& b) { b.method("onReply", &OperationReplies::onReply); }

namespace {

class NamedOperationsTest : public testing::Test, protected mx::test::ServiceTree {
protected:
    void SetUp() override {
        add_service_tree();
        be_user("dev-bob", "2", "Bob");
        replies = new OperationReplies();
        tree.get_root()->add_child(replies);
        net->init(gv->TECH_WEBSITE);
    }
    String run(const String& name, const Array& values) {
        replies->bodies.clear();
        net->getOperation(name, values, replies, "onReply", Array{"TAG"});
        settle();
        return replies->bodies.empty() ? String("(no reply)") : replies->bodies.back();
    }
    String post(const String& page, const String& form) {
        replies->bodies.clear();
        net->getRemotePage(gv->TECH_WEBSITE + page, form, replies, "onReply", Array{"TAG"});
        settle();
        return replies->bodies.empty() ? String("(no reply)") : replies->bodies.back();
    }
    OperationReplies* replies = nullptr;
};

TEST_F(NamedOperationsTest, EachNameRunsItsStatementWithTheValuesBound) {
    struct Case {
        const char* name;
        Array values;
        const char* reply;
    };
    const Case cases[] = {
        {"getApplicationVersion", Array{"13"}, "[*#*]1.1<BR>[*#*]"},
        {"getApplicationVersion", Array{13}, "[*#*]1.1<BR>[*#*]"},
        {"getApplicationVersion", Array{"13 OR 1=1"}, "Error: getApplicationVersion a value is not a whole number"},
        {"getApplicationVersion", Array{}, "Error: getApplicationVersion expects 1 values"},
        {"getProblemIdByLabel", Array{"dev-bob_1"}, "[*#*]2<BR>[*#*]"},
        {"getProblemIdByLabel", Array{"x' OR '1'='1"}, "[*#*][*#*]"},
        {"getProblemIdByLabel", Array{7}, "Error: getProblemIdByLabel a value is not a text"},
        {"SELECT * FROM PROBLEMS", Array{}, "Error: unknown operation"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.name, c.values), c.reply) << c.name << " " << mx::str(c.values);

    // The frequent symptoms: the ten most named, most first (ties by id), with the count.
    Array frequent = net->parseData(run("listFrequentSymptoms", Array{})).to_array();
    ASSERT_EQ(frequent.size(), 10);
    EXPECT_EQ(frequent[0], (Array{"1", "Engine", "Engine does not start", "4"}));
    EXPECT_EQ(frequent[1], (Array{"2", "Electrical", "Battery light on", "3"}));
    EXPECT_EQ(frequent[9], (Array{"10", "Engine", "Knocking noise", "1"}));
    // Every symptom, by category.
    Array all = net->parseData(run("listAllSymptoms", Array{})).to_array();
    ASSERT_EQ(all.size(), 14);
    EXPECT_EQ(all[0], (Array{"1", "Engine", "Engine does not start"}));
    EXPECT_EQ(all[5].to_array()[1], "Electrical");
    EXPECT_EQ(all[13], (Array{"12", "Brakes", "Grinding when braking"}));

    // The request named the operation and its values; no statement travelled.
    auto log = service().requests();
    ASSERT_FALSE(log.empty());
    auto parsed = mx::JSON::parse(mx::str(log.back()["sql"]));
    Dictionary sent = parsed.result.to_dictionary();
    EXPECT_EQ(sent["operation"], "listAllSymptoms");
    EXPECT_EQ(sent["values"], Array());
    EXPECT_EQ(sent["user"], "dev-bob");
}

TEST_F(NamedOperationsTest, ReplacementsGoInListOrderOnlyForTheCallersProblem) {
    EXPECT_EQ(run("replaceProblemSymptoms", Array{"2", Array{"12", "3", "1"}}), "Executed successfully");
    EXPECT_EQ(service().query("SELECT FK_SYMPTOM FROM PROBLEMS_SYMPTOMS WHERE FK_PROBLEM = 2 ORDER BY ID"),
              (Array{Array{12.0}, Array{3.0}, Array{1.0}}));
    EXPECT_EQ(run("replaceProblemSolutions", Array{"2", Array{}}), "Executed successfully");
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM PROBLEMS_SOLUTIONS WHERE FK_PROBLEM = 2").to_int(), 0);
    // Problem 3 is Cleo's; a list with a value that is no id changes nothing either.
    EXPECT_EQ(run("replaceProblemSolutions", Array{"3", Array{"5"}}),
              "Error: replaceProblemSolutions: the problem is not the caller's");
    EXPECT_EQ(run("replaceProblemSymptoms", Array{"2", Array{"4", "1; DELETE FROM SYMPTOMS"}}),
              "Error: replaceProblemSymptoms a list holds a value that is not a whole number");
    EXPECT_EQ(run("replaceProblemSymptoms", Array{"99", Array{"4"}}),
              "Error: replaceProblemSymptoms: the problem is not the caller's");
    EXPECT_EQ(service().query("SELECT FK_SOLUTION FROM PROBLEMS_SOLUTIONS WHERE FK_PROBLEM = 3"), (Array{Array{2.0}}));
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM PROBLEMS_SYMPTOMS WHERE FK_PROBLEM = 2").to_int(), 3);
    // A user without a device id owns nothing.
    be_user("", "", "");
    EXPECT_EQ(run("replaceProblemSymptoms", Array{"2", Array{}}),
              "Error: replaceProblemSymptoms: the problem is not the caller's");
}

TEST_F(NamedOperationsTest, ProblemAndSolutionPages) {
    const String problems = "/php/expertSystem/viewProblemList.php";
    const String solutions = "/php/expertSystem/viewSolutionList.php";
    // One record per label, however often the creation is sent.
    EXPECT_EQ(post(problems, "OP=EDIT&BUTTONINSERT=TRUE&LABEL=dev-bob_7"), "Executed successfully");
    EXPECT_EQ(post(problems, "OP=EDIT&BUTTONINSERT=TRUE&LABEL=dev-bob_7"), "Executed successfully");
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM PROBLEMS WHERE LABEL = 'dev-bob_7'").to_int(), 1);
    EXPECT_EQ(post(problems, "OP=EDIT&LABEL=dev-bob_8"), "Error: unknown OP");

    // No symptoms: every solution, three values; with symptoms: those answering them, the
    // number answered fourth, most first.
    Array every = net->parseData(post(solutions, "OP=SEARCH&EXPORT_DATA=TRUE&SEARCH_ID=")).to_array();
    ASSERT_EQ(every.size(), 6);
    EXPECT_EQ(every[0], (Array{"1", "Roadside", "Charge the battery"}));
    Array some = net->parseData(post(solutions, "OP=SEARCH&EXPORT_DATA=TRUE&SEARCH_ID=1%2C2")).to_array();
    Array ids;
    for (const Variant& r : some) ids.push_back(r.to_array()[0]);
    EXPECT_EQ(ids, (Array{"1", "2", "3", "6"}));
    EXPECT_EQ(some[0], (Array{"1", "Roadside", "Charge the battery", "2"}));
    EXPECT_EQ(post(solutions, "OP=SEARCH&EXPORT_DATA=TRUE&SEARCH_ID=1)%20OR%201%3D1"),
              "Error: SEARCH_ID is not a list of ids");
}

}  // namespace
