// Variant values: text form, loose conversions, equality against key identity, shared
// containers, the stable hash and the var-text form.
#include "engine/core/Variant.h"

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneTree.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace mx {
namespace {

// The display form is for reading and loses information: 64.0 prints as "64", 2.0000001 rounds to
// "2", and text inside containers has no quotes. Text that must be read back goes through
// var_to_str instead.
TEST(VariantText, DisplayFormOfEveryKind) {
    struct Case {
        Variant v;
        const char* text;
    };
    const Case cases[] = {
        {Variant(), "Null"},
        {true, "True"},
        {false, "False"},
        {12, "12"},
        {int64_t(-9007199254740993), "-9007199254740993"},
        {64.0, "64"},
        {-3.0, "-3"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333"},
        {-0.5, "-0.5"},
        {2.0000001, "2"},
        {0.0000001, "0"},
        {1e20, "100000000000000000000"},
        {"text", "text"},
        {"", ""},
        {Vector2(1, 2), "(1, 2)"},
        {Vector2(1.5, -2), "(1.5, -2)"},
        {Vector3(1, 2, 3), "(1, 2, 3)"},
        {Rect2(1, 2, 3, 4), "(1, 2, 3, 4)"},
        {Color(1, 0, 0, 1), "1,0,0,1"},
        {Color(0.5, 0.25, 0, 1), "0.5,0.25,0,1"},
        {PackedByteArray{1, 2, 255}, "[1, 2, 255]"},
        {Array{1, 3, 106}, "[1, 3, 106]"},
        {Array{"a", 1}, "[a, 1]"},
        {Array{}, "[]"},
        {Array{Array{1, 2.5}, Dictionary{{"k", Variant()}}}, "[[1, 2.5], {k:Null}]"},
        {Dictionary{{"a", 1}, {"b", 2}}, "{a:1, b:2}"},
        {Dictionary{{1, "x"}, {Vector2(1, 2), true}}, "{1:x, (1, 2):True}"},
        {Dictionary{}, "{}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(c.v), c.text);
        EXPECT_EQ(c.v.to_string(), c.text);
    }
    // Several arguments are joined with no separator, so "a", 1, 2.5 and nil run together.
    EXPECT_EQ(str("a", 1, 2.5, Variant()), "a12.5Null");
    EXPECT_EQ(real_to_text(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(real_to_text(-0.0), "0");
}

// The three results of a row are independent of each other. Text gives the number it starts with,
// so "12abc" is 12; "1e3" is 1 as an int, which stops at the e, but 1000 as a real. Its truth
// depends on being non-empty and not on the number, so "abc" is 0 and still true.
TEST(VariantConvert, LooseConversions) {
    struct Case {
        Variant v;
        int64_t i;
        double r;
        bool b;
    };
    const Case cases[] = {
        {Variant(), 0, 0, false},
        {true, 1, 1, true},
        {false, 0, 0, false},
        {7, 7, 7, true},
        {0, 0, 0, false},
        {3.9, 3, 3.9, true},
        {-3.9, -3, -3.9, true},
        {0.0, 0, 0, false},
        {"12abc", 12, 12, true},
        {"abc", 0, 0, true},
        {"", 0, 0, false},
        {"x", 0, 0, true},
        {"1.5", 1, 1.5, true},
        {"  -42", -42, -42, true},
        {"1e3", 1, 1000, true},
        {"99999999999999999999", std::numeric_limits<int64_t>::max(), 1e20, true},
        {Array{}, 0, 0, false},
        {Array{1}, 0, 0, true},
        {Dictionary{}, 0, 0, false},
        {Vector2(), 0, 0, false},
        {Vector2(0, 1), 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.v));
        EXPECT_EQ(c.v.to_int(), c.i);
        EXPECT_DOUBLE_EQ(c.v.to_real(), c.r);
        EXPECT_EQ(c.v.to_bool(), c.b);
        EXPECT_EQ(bool(c.v), c.b);
    }
    // Out-of-range and NaN reals saturate instead of overflowing.
    EXPECT_EQ(Variant(1e300).to_int(), std::numeric_limits<int64_t>::max());
    // NaN has no nearest integer and gives 0, whereas 1e300 above is clamped to the largest int64.
    EXPECT_EQ(Variant(std::nan("")).to_int(), 0);
    EXPECT_EQ(Variant(Vector2(1, 2)).to_vector2(), Vector2(1, 2));
    // A value of an unrelated kind converts to the default of the requested type and raises no
    // error.
    EXPECT_EQ(Variant(5).to_vector2(), Vector2());
    EXPECT_EQ(Variant("#ff0000").to_color(), Color(1, 0, 0, 1));
    EXPECT_EQ(Variant(5).as_string_ref(), "");
    EXPECT_EQ(String(Variant(2.5)), "2.5");
    EXPECT_STREQ(Variant::get_type_name(Variant::REAL), "float");
}

// Two relations are kept apart. == compares numbers by value across int and real, also inside
// containers, while same_key wants the same type as well. In the large pair below, casting the int
// 9007199254740993 to double would round it to 9007199254740992 and make the two look equal.
TEST(VariantCompare, EqualityIsScriptLikeButKeysAreStrict) {
    EXPECT_TRUE(Variant(1) == Variant(1.0));
    EXPECT_FALSE(Variant("1") == Variant(1));
    EXPECT_FALSE(Variant(true) == Variant(1));
    EXPECT_TRUE(Variant() == Variant());
    EXPECT_FALSE(Variant() == Variant(0));
    EXPECT_TRUE(Variant(Array{1, 2}) == Variant(Array{1.0, 2.0}));
    EXPECT_FALSE(Variant(Array{1, 2}) == Variant(Array{2, 1}));
    // Dictionaries are equal with the same keys and values in any order.
    EXPECT_TRUE(Variant(Dictionary{{"a", 1}, {"b", 2}}) == Variant(Dictionary{{"b", 2}, {"a", 1.0}}));
    // Precision is not lost when an int meets a real.
    EXPECT_FALSE(Variant(int64_t(9007199254740993)) == Variant(9007199254740992.0));

    EXPECT_FALSE(Variant(1).same_key(Variant(1.0)));
    EXPECT_FALSE(Variant(1).same_key(Variant("1")));
    EXPECT_TRUE(Variant("1").same_key(Variant(String("1"))));
    // NaN is unequal to itself in IEEE arithmetic; without this exception an entry stored under a
    // NaN key could not be found again.
    EXPECT_TRUE(Variant(std::nan("")).same_key(Variant(std::nan(""))));

    Dictionary d;
    d[Variant("1")] = "text";
    d[Variant(1)] = "int";
    d[Variant(1.0)] = "real";
    EXPECT_EQ(d.size(), 3);
    EXPECT_EQ(str(d[Variant(1)]), "int");
    EXPECT_EQ(str(d[Variant(1.0)]), "real");
    EXPECT_EQ(str(d[Variant("1")]), "text");
}

TEST(VariantCompare, SortOrdersByTypeGroupThenValue) {
    // Ints and reals form one group ordered by value, which puts 1.5 between -2 and 3. NaN gets a
    // fixed place after the other numbers, because a plain < would leave its position undefined.
    Array a{"b", 3, Variant(), 1.5, true, "a", std::nan(""), -2, Vector2(1, 1)};
    a.sort();
    EXPECT_EQ(str(a), "[Null, True, -2, 1.5, 3, nan, a, b, (1, 1)]");
    Array b{3, 1, 2};
    // The callback answers whether x goes before y, so a greater-than gives descending order.
    b.sort_custom([](const Variant& x, const Variant& y) { return x.to_int() > y.to_int(); });
    EXPECT_EQ(str(b), "[3, 2, 1]");
    // An inconsistent comparison must not crash the sort.
    Array c;
    for (int i = 0; i < 200; ++i) c.push_back(i % 7);
    // Answering true for each pair, even for an item against itself, breaks the strict weak
    // ordering that std::sort requires and may make it run out of bounds. Only the size is
    // checked, since no particular order can be expected.
    c.sort_custom([](const Variant&, const Variant&) { return true; });
    EXPECT_EQ(c.size(), 200);
    EXPECT_EQ(str(Array{4, 9, 2}.max()), "9");
    EXPECT_EQ(str(Array{4, 9, 2}.min()), "2");
}

TEST(VariantContainers, CopiesShareAndDuplicateCopies) {
    Array inner{1};
    Array a{inner, 2};
    // Copying an Array or wrapping it in a Variant copies the handle and not the items, so the
    // push through alias shows up in a and in held.
    Array alias = a;
    Variant held = a;
    alias.push_back(3);
    EXPECT_EQ(str(a), "[[1], 2, 3]");
    EXPECT_EQ(str(held), "[[1], 2, 3]");
    // same_as asks whether both handles share one storage; == would also accept an equal copy.
    EXPECT_TRUE(held.to_array().same_as(a));

    // Both copies are taken before the edits that tell them apart. The 9 pushed into inner reaches
    // the shallow copy, which still shares inner, but not the deep one; the 4 pushed into a
    // reaches neither.
    Array shallow = a.duplicate();
    Array deep = a.duplicate(true);
    inner.push_back(9);
    a.push_back(4);
    EXPECT_EQ(str(shallow), "[[1, 9], 2, 3]");  // nested container still shared
    EXPECT_EQ(str(deep), "[[1], 2, 3]");

    Dictionary nested{{"n", 1}};
    Dictionary d{{"in", nested}, {"list", Array{1}}};
    // Going through a Variant and back still shares the storage, so "x" lands in d itself. It is
    // added before the duplicates are made, which is why both of them show x:5.
    Dictionary dalias = Variant(d).to_dictionary();
    dalias["x"] = 5;
    EXPECT_TRUE(d.has("x"));
    Dictionary ddeep = d.duplicate(true);
    Dictionary dshallow = d.duplicate();
    nested["n"] = 2;
    // to_array hands back a handle to the stored list, so this push edits the list inside d, which
    // dshallow shares.
    d["list"].to_array().push_back(2);
    EXPECT_EQ(str(ddeep), "{in:{n:1}, list:[1], x:5}");
    EXPECT_EQ(str(dshallow), "{in:{n:2}, list:[1, 2], x:5}");
    ddeep["y"] = 1;
    EXPECT_FALSE(d.has("y"));
}

TEST(VariantContainers, DictionaryKeepsInsertionOrderAcrossSizes) {
    // Small sizes are scanned, larger ones indexed: the behaviour must not change at the switch.
    // The same with the room made beforehand (the index of a large one then sized at once).
    const int sizes[] = {3, 8, 9, 40, 1000};
    // Runs 0 to 4 take the sizes in turn without reserving, and runs 5 to 9 repeat them with room
    // reserved.
    for (int run = 0; run < 10; ++run) {
        const int n = sizes[run % 5];
        const bool reserved = run >= 5;
        SCOPED_TRACE(std::to_string(n) + (reserved ? " reserved" : ""));
        Dictionary d;
        if (reserved) d.reserve(n + 1);
        // Keys go in from the highest number down, so insertion order differs from ascending order
        // and a container that sorted its keys would fail the position checks.
        for (int i = n - 1; i >= 0; --i) d[Variant("k" + std::to_string(i))] = i;
        d[Variant(5)] = "five";  // an int key beside "k5"
        ASSERT_EQ(d.size(), n + 1);
        for (int i = 0; i < n; ++i) ASSERT_EQ(d.get(Variant("k" + std::to_string(i))).to_int(), i);
        EXPECT_EQ(str(d[Variant(5)]), "five");
        EXPECT_FALSE(d.has("k5x"));

        // Erasing keeps the order of the rest; a re-inserted key goes last.
        EXPECT_TRUE(d.erase(Variant("k" + std::to_string(n - 1))));
        EXPECT_FALSE(d.erase(Variant("k" + std::to_string(n - 1))));
        EXPECT_EQ(d.size(), n);
        // The first entry is gone, so position pos holds k(n - 2 - pos). With n = 3 these are k1
        // and k0; the int key 5 follows at position 2, outside the loop.
        for (int pos = 0; pos < n - 1; ++pos) {
            EXPECT_EQ(d.entry_at(pos).first.as_string_ref(), "k" + std::to_string(n - 2 - pos));
        }
        d[Variant("k" + std::to_string(n - 1))] = -1;
        EXPECT_EQ(d.entry_at(d.size() - 1).second.to_int(), -1);
        // Assigning an existing key keeps its position.
        d[Variant("k0")] = 100;
        // With n = 3 the order is now k1, k0, 5, k2, so k0 is still at position 1, which is n - 2.
        EXPECT_EQ(d.entry_at(n - 2).second.to_int(), 100);
        // After an erase in front and a new insertion at the end, each remaining text key must
        // still be found; a lookup that kept old positions would fail here.
        for (int i = 0; i < n - 1; ++i) ASSERT_TRUE(d.has(Variant("k" + std::to_string(i))));
    }

    const Dictionary c{{"a", 1}};
    EXPECT_TRUE(c[Variant("missing")].is_nil());
    EXPECT_EQ(c.size(), 1);  // reading does not insert
    Dictionary m{{"a", 1}};
    // On a non-const dictionary a bare subscript inserts the missing key with a nil value, unlike
    // the const read above. Use get() or has() to look without adding.
    m[Variant("b")];
    EXPECT_EQ(str(m), "{a:1, b:Null}");
    // By default merge only adds missing keys, so "a" stays 1. Passing true overwrites the value
    // to 2, but the key keeps its place.
    m.merge(Dictionary{{"a", 2}, {"c", 3}});
    EXPECT_EQ(str(m), "{a:1, b:Null, c:3}");
    m.merge(Dictionary{{"a", 2}}, true);
    EXPECT_EQ(str(m), "{a:2, b:Null, c:3}");
    EXPECT_EQ(str(m.keys()), "[a, b, c]");
    EXPECT_EQ(str(m.values()), "[2, Null, 3]");
}

TEST(VariantContainers, DictionaryFromEntriesMatchesSettingThemOneByOne) {
    // Distinct keys, a repeated one (first place, last value), an int beside its text, and
    // sizes on both sides of the indexed ones.
    std::vector<std::vector<Dictionary::Entry>> cases = {
        {},
        {{"a", 1}, {"b", "x"}, {1, 2}, {"1", 3}},
        {{"a", 1}, {"b", 2}, {"a", 3}},
    };
    // Each size gives two lists: one with distinct keys, and the same list with "k3" repeated at
    // the end. The repeat must leave the size as it was and put -3 at position 3.
    for (int n : {8, 9, 40}) {
        std::vector<Dictionary::Entry> many;
        for (int i = 0; i < n; ++i) many.emplace_back(Variant("k" + std::to_string(i)), i);
        cases.push_back(many);
        many.emplace_back(Variant("k3"), -3);
        cases.push_back(many);
    }
    for (const auto& entries : cases) {
        Dictionary one_by_one;
        for (const auto& [k, v] : entries) one_by_one[k] = v;
        // The constructor receives a copy of the list, because entries is read again further down.
        Dictionary built{std::vector<Dictionary::Entry>(entries)};
        SCOPED_TRACE(str(one_by_one));
        ASSERT_EQ(built.size(), one_by_one.size());
        for (int i = 0; i < built.size(); ++i) {
            // Keys are compared with same_key, so that an int 1 swapped with a real 1.0 would be
            // noticed; == would accept it.
            EXPECT_TRUE(built.entry_at(i).first.same_key(one_by_one.entry_at(i).first)) << i;
            EXPECT_EQ(built.entry_at(i).second, one_by_one.entry_at(i).second) << i;
        }
        for (const auto& [k, v] : entries) EXPECT_TRUE(built.has(k));
        // It goes on like any other: new keys are found, known ones assigned in place.
        built[Variant("new")] = 7;
        built[Variant("k0")] = 0;
        EXPECT_EQ(built.get("new").to_int(), 7);
        // "new" is in none of the lists and always adds one entry. "k0" is only in the generated
        // lists, where it is assigned in place; in the others it adds a second.
        EXPECT_EQ(built.size(), one_by_one.size() + (one_by_one.has("k0") ? 1 : 2));
        EXPECT_FALSE(built.has("absent"));
    }
}

TEST(VariantContainers, ArrayEditing) {
    Array a{1, 2, 3};
    a.push_front(0);
    a.insert(2, "x");
    EXPECT_EQ(str(a), "[0, 1, x, 2, 3]");
    // remove takes a position and erase takes a value: the first drops "x" at index 2, the second
    // drops the item equal to 3.
    a.remove(2);
    a.erase(3);
    EXPECT_EQ(str(a), "[0, 1, 2]");
    // find compares with the loose ==, so the real 2.0 finds the int 2.
    EXPECT_EQ(a.find(2.0), 2);
    EXPECT_EQ(a.find(9), -1);
    EXPECT_EQ(str(a.pop_front()), "0");
    EXPECT_EQ(str(a.pop_back()), "2");
    EXPECT_TRUE(Array().pop_back().is_nil());
    EXPECT_EQ(str(Array{1, 2, 3, 4}.slice(1, 2)), "[2, 3]");
    // Source and destination are the same storage here. The original length has to be settled
    // before appending, otherwise the loop would chase its own growing end; [1] must become [1,
    // 1].
    a.append_array(a);
    EXPECT_EQ(str(a), "[1, 1]");
    EXPECT_TRUE(a[10].is_nil());  // out of range reads nil
    a.invert();
    EXPECT_EQ(a.count(1), 2);
}

TEST(VariantContainers, SelfContainingContainersDoNotOverflowTheStack) {
    Array a{1};
    // The new item shares the storage of a, so a walk through the items never reaches a bottom.
    // Text, hash, comparison and deep copy each need a limit of their own; the checks ask only
    // that they finish with a usable result, not what the cut-off looks like.
    a.push_back(a);
    Dictionary d;
    d["self"] = d;
    EXPECT_FALSE(str(a).empty());
    EXPECT_FALSE(str(d).empty());
    EXPECT_EQ(a.hash(), a.hash());
    EXPECT_EQ(d.hash(), d.hash());
    EXPECT_TRUE(Variant(a) == Variant(a));
    EXPECT_FALSE(var_to_str(d).empty());
    EXPECT_EQ(a.duplicate(true).size(), 2);
}

TEST(VariantHash, StableAcrossRunsAndMachines) {
    // Hard-coded: these change only if the algorithm changes, which invalidates stored hashes.
    struct Case {
        Variant v;
        uint32_t hash;
    };
    const Case cases[] = {
        {Variant(), 2317874970u},
        {true, 3463774979u},
        {false, 131595014u},
        {0, 3658488954u},
        {1, 4219961671u},
        {-1, 3999266265u},
        {1.0, 1981981516u},
        {0.5, 670563791u},
        {"", 986467414u},
        {"1", 901338949u},
        {"hello world, a longer text", 505641333u},
        {Vector2(1, 2), 4235418538u},
        {Vector3(1, 2, 3), 2026481548u},
        {Rect2(0, 0, 1, 1), 3506470371u},
        {Color(1, 0, 0, 1), 2896985521u},
        {PackedByteArray{1, 2, 3}, 2825349721u},
        {Array{}, 453052455u},
        {Array{1, "a"}, 597852152u},
        {Dictionary{}, 2834280614u},
        {Dictionary{{"a", 1}, {"b", Array{2.5}}}, 3015582395u},
        {Dictionary{{"x", 0.5}, {"t", "walk"}, {"n", Variant()}, {7, true}, {1.5, -3}, {"v", Vector2(1, 2)}, {"z", -0.0}},
         4007577659u},
    };
    for (const Case& c : cases) {
        // The typed text is used for the trace because str() would show 1, 1.0 and the text "1"
        // alike.
        SCOPED_TRACE(var_to_str(c.v));
        EXPECT_EQ(c.v.hash(), c.hash);
    }
}

TEST(VariantHash, FollowsContentAndKeyIdentity) {
    // Each call builds new containers, so equal hashes have to come from equal content and not
    // from shared storage.
    auto build = [](int n) {
        Dictionary d;
        for (int i = 0; i < n; ++i) d[Variant("unit" + std::to_string(i))] = Array{i, Vector2(i, i)};
        return d;
    };
    EXPECT_EQ(build(30).hash(), build(30).hash());
    EXPECT_NE(build(30).hash(), build(31).hash());
    Dictionary changed = build(30);
    changed["unit3"] = 0;
    EXPECT_NE(changed.hash(), build(30).hash());
    // Order is part of a dictionary's content for hashing.
    EXPECT_NE((Dictionary{{"a", 1}, {"b", 2}}).hash(), (Dictionary{{"b", 2}, {"a", 1}}).hash());
    EXPECT_EQ((Array{1, "x"}).hash(), (Array{1, String("x")}).hash());
    EXPECT_NE((Array{1, 2}).hash(), (Array{2, 1}).hash());
    // The hash follows same_key and not ==: 1 and 1.0 compare equal yet hash differently. Code
    // that needs == to imply equal hashes cannot rely on it.
    EXPECT_NE(Variant(1).hash(), Variant(1.0).hash());
    EXPECT_NE(Variant(1).hash(), Variant("1").hash());
    // Zero and negative zero, like NaNs of either sign, differ in their bits. Hashing the raw
    // bytes would separate them, so they have to be brought to one form first.
    EXPECT_EQ(Variant(0.0).hash(), Variant(-0.0).hash());
    EXPECT_EQ(Variant(std::nan("")).hash(), Variant(-std::nan("")).hash());
    // Copies and shared containers hash alike; a deep copy too.
    Dictionary d = build(12);
    EXPECT_EQ(Variant(d).hash(), d.duplicate(true).hash());
}

// An object with state of its own, for hashing by class and state.
class HashedThing : public Object {
    MX_CLASS(HashedThing, Object)
public:
    int hp = 0;
    String label;
};
MX_REGISTER_CLASS(HashedThing)
void HashedThing::_bind(ClassBinder<HashedThing>& b) {
    // The bound properties are the state that tells two objects of this class apart in a hash; the
    // run with hp 6 below depends on this binding.
    b.property("hp", &HashedThing::hp);
    b.property("label", &HashedThing::label);
}

// Objects inside a value hash by what a later run (or a peer) also has: a node by its path,
// another object by its class and state; never by instance id.
TEST(VariantHash, ObjectsInsideHashTheSameInEveryRun) {
    auto one_run = [](int hp, const char* name) {
        // Objects made before give this run's objects other instance ids.
        std::vector<std::unique_ptr<Object>> others;
        for (int i = 0; i < hp + 3; ++i) others.push_back(std::make_unique<Object>());
        SceneTree tree;
        auto* world = new Node();
        world->set_name("World");
        tree.get_root()->add_child(world);
        auto* unit = new Node();
        unit->set_name(name);
        world->add_child(unit);
        auto thing = std::make_shared<HashedThing>();
        thing->hp = hp;
        thing->label = "sword";
        // The node appears both as a direct value and inside a nested list, so objects are covered
        // at more than one depth.
        Dictionary state{{"unit", Variant(unit)}, {"item", Variant(std::static_pointer_cast<Object>(thing))},
                         {"list", Array{Variant(unit), 1}}};
        // The hash is taken while the nodes are alive and attached to the tree. Afterwards the
        // path is gone, and a freed object hashes as a freed one.
        return state.hash();
    };
    const uint32_t first = one_run(5, "Unit1");
    EXPECT_EQ(one_run(5, "Unit1"), first);
    EXPECT_NE(one_run(5, "Unit2"), first);  // another node path
    EXPECT_NE(one_run(6, "Unit1"), first);  // another object state

    // Object keys still find their entries when the node's path changes under them.
    SceneTree tree;
    Dictionary by_node;
    std::vector<Node*> nodes;
    // Twenty entries are past the size at which a dictionary goes from scanning to its index, so
    // the lookup after the rename does not succeed merely by comparing each key.
    for (int i = 0; i < 20; ++i) {
        auto* n = new Node();
        n->set_name("N" + std::to_string(i));
        tree.get_root()->add_child(n);
        nodes.push_back(n);
        by_node[Variant(n)] = i;
    }
    nodes[7]->set_name("Renamed");
    // The default of -1 would show a lost entry. Since the new name changes the path, and so the
    // content hash, key lookup has to use something that stays fixed.
    EXPECT_EQ(by_node.get(Variant(nodes[7]), -1).to_int(), 7);
}

// Overrides the display text, to show that a Variant holding an object asks the object itself for
// it.
class Labelled : public Object {
public:
    String to_string() const override { return "<labelled>"; }
};

TEST(VariantObject, WeakReferencesReadAsNullOnceFreed) {
    auto* o = new Object();
    const ObjectID id = o->get_instance_id();
    // Built from a raw pointer, the Variant does not own the object; the test frees it by hand and
    // the Variant must notice.
    Variant v(o);
    Variant copy = v;
    ASSERT_TRUE(v.is_object());
    EXPECT_EQ(v.to_object(), o);
    EXPECT_EQ(v.object_id(), id);
    EXPECT_TRUE(v.to_bool());
    EXPECT_EQ(str(v), "[Object:" + std::to_string(id) + "]");
    EXPECT_TRUE(v == Variant(static_cast<const Object*>(o)));
    EXPECT_FALSE(v == Variant());
    const uint32_t h = v.hash();
    Dictionary by_object;
    by_object[v] = "first";
    Array holder{v};

    o->free();
    EXPECT_TRUE(v.is_object());  // still an object value, but a dead one
    EXPECT_EQ(v.to_object(), nullptr);
    EXPECT_EQ(copy.to_object(), nullptr);
    EXPECT_FALSE(v.to_bool());
    EXPECT_FALSE(is_instance_valid(v));
    EXPECT_EQ(str(v), "[Deleted Object]");
    EXPECT_EQ(str(holder), "[[Deleted Object]]");
    EXPECT_TRUE(v == Variant());
    EXPECT_NE(v.hash(), h);  // a freed object hashes as a freed one, whatever it was
    // The entry is still found although hash() of the key has just changed, so key identity must
    // outlive the object.
    EXPECT_EQ(str(by_object.get(v)), "first");
    EXPECT_EQ(JSON::print(holder), "[\"[Deleted Object]\"]");
    EXPECT_EQ(var_to_str(v), "null");
    // A null pointer gives a plain nil from the start, whereas a freed object stays an object
    // value that merely equals nil.
    EXPECT_TRUE(Variant(static_cast<const Object*>(nullptr)).is_nil());
}

// Removing slides the values behind down: each one keeps its payload exactly once, and the
// removed one is released.
TEST(VariantObject, RemovingFromAnArrayKeepsAndReleasesPayloadsOnce) {
    const int before = ObjectDB::count();
    Array shared{1, 2};
    auto obj = std::make_shared<Labelled>();
    std::weak_ptr<Object> watch = obj;
    // The items mix long texts, a shared array, a shared object, a vector and an int, because each
    // kind of payload may be stored, moved and released in its own way.
    Array a{String("a long text that does not fit in place"), shared, Variant(std::static_pointer_cast<Object>(obj)),
            Vector3(1, 2, 3), 7, String("tail text, long enough to live in a box")};
    // From here the array is the only owner; watch observes the object without keeping it alive.
    obj.reset();
    a.remove(2);  // the only holder of the object
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(ObjectDB::count(), before);
    EXPECT_EQ(a.size(), 5);
    EXPECT_EQ(a.pop_front().to_string(), "a long text that does not fit in place");
    a.erase(7);
    // What remains is shared, the vector and the tail text: the object went by position, the first
    // text by pop_front and the 7 by value.
    ASSERT_EQ(a.size(), 3);
    EXPECT_TRUE(a[0].to_array().same_as(shared));
    EXPECT_EQ(a[1].to_vector3(), Vector3(1, 2, 3));
    EXPECT_EQ(a[2].to_string(), "tail text, long enough to live in a box");
    a.remove(2);  // the last one
    a.remove(0);
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a[0].to_vector3(), Vector3(1, 2, 3));
    shared.push_back(3);  // still whole after its holder moved and went
    EXPECT_EQ(str(shared), "[1, 2, 3]");
    a.clear();
}

// Finding an object answers as comparing each item would: by id or by pointer alike, and a
// freed object (which equals null) finds the first freed or null item.
TEST(VariantObject, FindingAnObjectMatchesComparingEachItem) {
    auto* kept = new Object();
    auto* gone = new Object();
    auto shared = std::make_shared<Labelled>();
    const Variant by_id(kept), strong(std::static_pointer_cast<Object>(shared)), freed(gone);
    // The order matters to the expected results: the shared object is at 3 by pointer and at 6 by
    // shared_ptr, and kept is at 5 and 7. The freed item at 2 comes before the real nil at 4.
    Array a{7, String("x"), freed, Variant(shared.get()), Variant(), by_id, strong, Variant(kept)};
    // Freed only after the array and the needle were built, so both hold a reference that dies
    // under them.
    gone->free();
    const std::vector<Variant> needles{by_id, Variant(kept), strong, Variant(shared.get()), freed, Variant(),
                                       Variant(new Object())};
    for (size_t n = 0; n < needles.size(); ++n) {
        // A negative start counts from the end: -2 with eight items begins at 6, where kept is
        // found at 7 and nil is not found.
        for (int from : {0, 4, -2}) {
            // This plain loop over == is the reference result that find() has to match, whatever
            // shortcut it takes for objects.
            int expect = -1;
            for (int i = from < 0 ? from + a.size() : from; i < a.size() && expect < 0; ++i)
                if (a[i] == needles[n]) expect = i;
            EXPECT_EQ(a.find(needles[n], from), expect) << "needle " << n << " from " << from;
        }
    }
    // Fixed positions as well, because the loop above would not notice an error in == that find()
    // shares.
    EXPECT_EQ(a.find(by_id), 5);
    EXPECT_EQ(a.find(strong), 3);
    EXPECT_EQ(a.find(freed), 2);
    EXPECT_FALSE(a.has(needles.back()));
    // This needle was made from a raw new and owns nothing, so its object has to be freed here
    // through the Variant.
    needles.back().to_object()->free();
    kept->free();
}

TEST(VariantObject, SharedObjectsAreHeldStrongly) {
    const int before = ObjectDB::count();
    Variant held;
    {
        auto obj = std::make_shared<Labelled>();
        held = Variant(std::static_pointer_cast<Object>(obj));
        EXPECT_EQ(held.to_shared_object(), obj);
        EXPECT_EQ(held.object_id(), obj->get_instance_id());
    }
    EXPECT_EQ(ObjectDB::count(), before + 1);  // the Variant keeps it alive
    ASSERT_NE(held.to_object(), nullptr);
    EXPECT_EQ(str(Array{held}), "[<labelled>]");
    Variant copy = held;
    // Made from a raw pointer, this one refers to the same object without holding it: it compares
    // equal to held, yet it has no shared_ptr to give back.
    Variant weak(held.to_object());
    EXPECT_TRUE(copy == held);
    EXPECT_TRUE(weak == held);
    EXPECT_TRUE(weak.to_shared_object() == nullptr);
    held = Variant();
    // Clearing one holder changes nothing, as copy still owns the object; it goes only when copy
    // is cleared too, and weak then reads as null.
    EXPECT_EQ(ObjectDB::count(), before + 1);
    copy = Variant();
    EXPECT_EQ(ObjectDB::count(), before);
    EXPECT_EQ(weak.to_object(), nullptr);
}

// Unlike the display form, this text keeps the type: 64.0 is written with its ".0" so that it does
// not come back as an int, and text is quoted and escaped. Vector parts need no such mark, as the
// type name already settles it. A dictionary with the single key "__res__" is written as Res( ...
// ).
TEST(VarText, WritesTypedText) {
    struct Case {
        Variant v;
        const char* text;
    };
    const Case cases[] = {
        {Variant(), "null"},
        {true, "true"},
        {false, "false"},
        {12, "12"},
        {-7, "-7"},
        {64.0, "64.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e20, "1e+20"},
        {"say \"hi\"\\\n\t", "\"say \\\"hi\\\"\\\\\\n\\t\""},
        {Vector2(1, 2), "Vector2( 1, 2 )"},
        {Vector2(0.5, -1), "Vector2( 0.5, -1 )"},
        {Vector3(1, 2, 3), "Vector3( 1, 2, 3 )"},
        {Rect2(0, 0, 1, 1), "Rect2( 0, 0, 1, 1 )"},
        {Color(1, 0, 0, 1), "Color( 1, 0, 0, 1 )"},
        {PackedByteArray{1, 2}, "PoolByteArray( 1, 2 )"},
        {Array{1, "a"}, "[ 1, \"a\" ]"},
        {Array{}, "[ ]"},
        {Dictionary{{"k", 1}}, "{\n\"k\": 1\n}"},
        {Dictionary{{"a", 1.5}, {2, Array{true}}}, "{\n\"a\": 1.5,\n2: [ true ]\n}"},
        {Dictionary{}, "{\n}"},
        {Dictionary{{"__res__", "res://icon.png"}}, "Res( \"res://icon.png\" )"},
    };
    for (const Case& c : cases) EXPECT_EQ(var_to_str(c.v), c.text);
}

TEST(VarText, RoundTripKeepsValuesAndTypes) {
    Dictionary nested{{"list", Array{1, 2.0, "three", Array{Vector2(1, 2)}}},
                      {Variant(3), Dictionary{{Variant(1.5), Color(0.1, 0.2, 0.3, 0.4)}}},
                      {"bytes", PackedByteArray{0, 255}}};
    // The smallest int64 is an edge case for the reader: its digits without the sign are one more
    // than the largest int64, so they cannot be read as a positive int and negated afterwards.
    const Variant cases[] = {
        Variant(), true, false, 0, -123456789012345, std::numeric_limits<int64_t>::min(), 0.0, 64.0, 0.1, 1.0 / 3,
        -1e-300, 1e20, 123456.789, std::numeric_limits<double>::infinity(), "", "plain",
        "quotes \" backslash \\ newline \n tab \t cr \r bell \x07", "ünïcødé ✓ 日本語 😀", Vector2(-1.25, 3),
        Vector3(1e10, -0.5, 3), Rect2(1, 2, 3, 4), Color(0.2, 0.4, 0.6, 0.8), PackedByteArray{},
        PackedByteArray{1, 2, 3}, Array{}, Array{Array{Array{}}}, Dictionary{}, nested,
        Dictionary{{"__res__", "res://a/b.png"}},
    };
    for (const Variant& v : cases) {
        String text = var_to_str(v);
        SCOPED_TRACE(text);
        Variant back;
        String err;
        ASSERT_TRUE(str_to_var(text, back, &err)) << err;
        EXPECT_EQ(back.get_type(), v.get_type());
        EXPECT_TRUE(back.same_key(v));  // same types all the way down, not just ==
        // Writing the value again must give the same text, so saving what was loaded changes
        // nothing.
        EXPECT_EQ(var_to_str(back), text);
    }
}

TEST(VarText, ReadsLooseSpacingEscapesAndResources) {
    Variant v;
    ASSERT_TRUE(str_to_var("  \n Vector2(1,2)\t\n", v));
    EXPECT_EQ(v.to_vector2(), Vector2(1, 2));
    ASSERT_TRUE(str_to_var("\"\\u00e9\\ud83d\\ude00\"", v));
    EXPECT_EQ(v.as_string_ref(), "é😀");
    // One trailing comma is accepted, but an empty place between two commas is an error.
    ASSERT_TRUE(str_to_var("[1,2,]", v));
    EXPECT_EQ(str(v), "[1, 2]");
    ASSERT_TRUE(str_to_var("{ \"a\": 1, \"a\": 2 }", v));
    EXPECT_EQ(str(v), "{a:2}");
    // The fourth part of a color may be left out and is then 1.
    ASSERT_TRUE(str_to_var("Color( 1, 0, 0 )", v));
    EXPECT_EQ(v.to_color(), Color(1, 0, 0, 1));
    ASSERT_TRUE(str_to_var("12", v));
    EXPECT_EQ(v.get_type(), Variant::INT);
    ASSERT_TRUE(str_to_var("12.0", v));
    EXPECT_EQ(v.get_type(), Variant::REAL);
    // Reading Res( ... ) gives back the one-key dictionary from which var_to_str writes that form.
    ASSERT_TRUE(str_to_var("Res(\"res://x.png\")", v));
    EXPECT_EQ(v.get(Variant("__res__")).as_string_ref(), "res://x.png");
}

TEST(VarText, BadTextGivesOneLineErrorWithPosition) {
    // Besides broken syntax, the list has texts that are well formed but wrong: a vector with too
    // few or too many parts, an unknown type name, a byte above 255, and a second value after a
    // complete one.
    const char* bad[] = {
        "",
        "   ",
        "[ 1, 2",
        "{ \"a\" 1 }",
        "{ \"a\": }",
        "\"unterminated",
        "\"bad \\q escape\"",
        "\"\\ud800 lone\"",
        "Vector2( 1 )",
        "Vector2( 1, 2, 3 )",
        "Vector4( 1, 2 )",
        "PoolByteArray( 256 )",
        "1 2",
        "12abc",
        "1e",
        "-",
        "Res( path )",
        "[ 1,, 2 ]",
        "@",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Starts at 5 so that a reader which stored a partial result before failing would be
        // caught.
        Variant v = 5;
        String err;
        EXPECT_FALSE(str_to_var(text, v, &err));
        EXPECT_EQ(v.to_int(), 5);  // untouched on failure
        EXPECT_NE(err.find("line "), String::npos);
        EXPECT_EQ(err.find('\n'), String::npos);
    }
    String err;
    Variant v;
    EXPECT_FALSE(str_to_var("[\n1,\n2\n", v, &err));
    EXPECT_EQ(err.rfind("line 4", 0), 0u) << err;
    // Deep nesting is refused, not a stack overflow.
    EXPECT_FALSE(str_to_var(String(100000, '['), v, &err));
    EXPECT_NE(err.find("too deep"), String::npos);
}

}  // namespace
}  // namespace mx
