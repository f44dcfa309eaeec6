// Objects: ids and weak references, calls and properties by name, metadata, the class registry.
#include <gtest/gtest.h>

#include "engine/core/InputEvent.h"
#include "engine/core/Object.h"
#include "engine/scene/Node.h"

using namespace mx;

namespace {

// Reaches C++ objects by name and checks both the results and the exact lines printed on failure.
// CalcBase and Calc list their methods and properties in _bind, and the tests use them through
// call, callv, get and set. AbstractThing is there for the case where a registered class cannot be
// created. Further tests free objects and check that an id, a WeakRef and a Variant no longer lead
// to them, and ask the registry about parents, names and creation.
class CalcBase : public Object {
    MX_CLASS(CalcBase, Object)
public:
    int64_t base_value() const { return 7; }
    virtual String kind() const { return "base"; }
};

// Binds one method of each parameter and return kind the scripts use.
class Calc : public CalcBase {
    MX_CLASS(Calc, CalcBase)
public:
    int64_t add(int64_t a, int64_t b) { return a + b; }
    double half(double x) const { return x / 2; }
    String greet(const String& who, bool loud) { return loud ? "HI " + who : "hi " + who; }
    Vector2 twice(Vector2 v) { return v * 2.0; }
    Variant echo(const Variant& v) { return v; }
    // Returning the size shows that the array arrived with its contents: two elements in give [2]
    // back.
    Array wrap(const Array& a) { return Array{a.size()}; }
    Dictionary keyed(const Dictionary& d) { return Dictionary{{"n", d.size()}}; }
    Node* node_id(Node* n) { return n; }
    String object_class(Object* o) { return o ? o->get_class() : String("null"); }
    bool event_ok(std::shared_ptr<InputEvent> e) { return e != nullptr; }
    WeakRef<Node> weak(Node* n) { return WeakRef<Node>(n); }
    // The counter lets a test see that a refused call never ran the method.
    void touch() { ++touched; }
    // Only CalcBase binds kind, so a call by name arrives here through virtual dispatch.
    String kind() const override { return "calc"; }

    int64_t count = 3;
    String label = "start";
    int touched = 0;
    double get_ratio() const { return ratio_; }
    void set_ratio(double r) { ratio_ = r; }
    int64_t get_fixed() const { return 42; }

private:
    double ratio_ = 0.5;
};

// The pure virtual act() leaves nothing to construct, so the class can be registered and looked up
// but not instantiated.
class AbstractThing : public Object {
    MX_CLASS(AbstractThing, Object)
public:
    virtual void act() = 0;
};

}  // namespace

MX_REGISTER_CLASS(CalcBase)
MX_REGISTER_CLASS(Calc)
MX_REGISTER_CLASS(AbstractThing)

void CalcBase::_bind(ClassBinder<CalcBase>& b) {
    b.method("base_value", &CalcBase::base_value);
    b.method("kind", &CalcBase::kind);
}

void Calc::_bind(ClassBinder<Calc>& b) {
    // The values in braces fill the last parameters: 10 is the default for b, so add accepts one
    // or two arguments.
    b.method("add", &Calc::add, {10});
    b.method("half", &Calc::half);
    b.method("greet", &Calc::greet, {false});
    b.method("twice", &Calc::twice);
    b.method("echo", &Calc::echo);
    b.method("wrap", &Calc::wrap);
    b.method("keyed", &Calc::keyed);
    b.method("node_id", &Calc::node_id);
    b.method("object_class", &Calc::object_class);
    b.method("event_ok", &Calc::event_ok);
    b.method("weak", &Calc::weak);
    b.method("touch", &Calc::touch);
    // This gives the base method a second name at Calc's level; base_value itself is still found
    // through CalcBase.
    b.method("inherited", &CalcBase::base_value);
    // count and label are bound straight to their fields, ratio goes through a getter and a
    // setter, and fixed has a getter alone, which makes it read-only. get_property_list returns
    // them in this order.
    b.property("count", &Calc::count);
    b.property("label", &Calc::label);
    b.property("ratio", &Calc::get_ratio, &Calc::set_ratio);
    b.property("fixed", &Calc::get_fixed);
}

void AbstractThing::_bind(ClassBinder<AbstractThing>&) {}

TEST(Object, IdsAreNeverReusedAndFreedObjectsReadAsNull) {
    // The object is on the heap because free() destroys it. From then on it may be reached only
    // through the id, the WeakRef and the Variant, which must all report that it is gone.
    auto* a = new Calc();
    ObjectID first = a->get_instance_id();
    WeakRef<Calc> weak(a);
    Variant v(a);
    EXPECT_EQ(ObjectDB::get_instance(first), a);
    EXPECT_TRUE(is_instance_valid(a));
    EXPECT_EQ(v.to_object(), a);
    a->free();

    EXPECT_EQ(ObjectDB::get_instance(first), nullptr);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(weak);
    EXPECT_EQ(v.to_object(), nullptr);
    EXPECT_FALSE(v.booleanize());
    EXPECT_FALSE(is_instance_valid(v));

    // Even when the allocator hands out the same address, the id is new.
    for (int i = 0; i < 50; ++i) {
        auto* b = new Calc();
        // Each new id is greater than the old one, so a stale handle cannot come to mean a new
        // object, even at the same address.
        EXPECT_GT(b->get_instance_id(), first);
        EXPECT_EQ(weak.get(), nullptr);
        EXPECT_EQ(v.to_object(), nullptr);
        delete b;
    }
}

TEST(Object, ObjectDbCountsLiveObjects) {
    // Other objects may already be alive in the program, so the test compares with this count and
    // not with 0.
    int before = ObjectDB::count();
    {
        Calc a, b;
        EXPECT_EQ(ObjectDB::count(), before + 2);
    }
    EXPECT_EQ(ObjectDB::count(), before);
}

TEST(Object, CallsByNameConvertArgumentsAndFillDefaults) {
    Calc c;
    Node n;
    auto ev = std::make_shared<InputEvent>();
    EXPECT_EQ(c.call("add", 2, 3).to_int(), 5);
    EXPECT_EQ(c.call("add", 2).to_int(), 12);          // trailing default
    // 2.9 is cut to 2 and true becomes 1, so the sum is 3.
    EXPECT_EQ(c.call("add", 2.9, true).to_int(), 3);   // numbers convert to int parameters
    EXPECT_DOUBLE_EQ(c.call("half", 3).to_real(), 1.5);
    EXPECT_EQ(c.call("greet", "ann").to_string(), "hi ann");
    EXPECT_EQ(c.call("greet", "ann", true).to_string(), "HI ann");
    EXPECT_EQ(c.call("twice", Vector2(1, 2)).to_vector2(), Vector2(2, 4));
    EXPECT_EQ(c.call("echo", "x").to_string(), "x");
    EXPECT_EQ(c.call("wrap", Array{1, 2}).to_array()[0].to_int(), 2);
    EXPECT_EQ(c.call("keyed", Dictionary{{"a", 1}}).to_dictionary()["n"].to_int(), 1);
    EXPECT_EQ(c.call("node_id", &n).to_object(), &n);
    // Nil is accepted for an object parameter and arrives as a null pointer, whereas the number 3
    // is refused in the next test.
    EXPECT_TRUE(c.call("node_id", Variant()).is_nil());
    EXPECT_EQ(c.call("object_class", &n).to_string(), "Node");
    // The event is held by a shared pointer and travels as an Object; the binding must turn it
    // back into an InputEvent for the parameter.
    EXPECT_TRUE(c.callv("event_ok", Array{Variant(std::static_pointer_cast<Object>(ev))}).to_bool());
    EXPECT_EQ(c.call("weak", &n).to_object(), &n);
    EXPECT_EQ(c.call("inherited").to_int(), 7);
    EXPECT_EQ(c.call("base_value").to_int(), 7);
    EXPECT_EQ(c.call("kind").to_string(), "calc");  // virtual through the base's binding
    c.call("touch");
    EXPECT_EQ(c.touched, 1);
    EXPECT_EQ(c.call("get_class").to_string(), "Calc");
    // call is itself callable by name: the outer call passes "add", 1, 1 on to the inner one,
    // which gives 2.
    EXPECT_EQ(c.call("call", "add", 1, 1).to_int(), 2);
    EXPECT_TRUE(c.has_method("add"));
    EXPECT_TRUE(c.has_method("base_value"));
    EXPECT_FALSE(c.has_method("nope"));
}

TEST(Object, BadCallsPrintOneLineAndReturnNil) {
    Calc c;
    Node n;
    struct Case {
        const char* method;
        Array args;
        const char* line;
    };
    // The lower bound in a message is the parameter count less the defaults, so add reports 1 to 2
    // and half, without defaults, reports 1. Argument numbers in the text count from 1, and a
    // wrong object is named by its class.
    const Case cases[] = {
        {"add", Array{1, 2, 3}, "Calc.add(): expected 1 to 2 arguments, got 3\n"},
        {"add", Array{}, "Calc.add(): expected 1 to 2 arguments, got 0\n"},
        {"add", Array{"one"}, "Calc.add(): argument 1 should be int, got String\n"},
        {"add", Array{1, Vector2()}, "Calc.add(): argument 2 should be int, got Vector2\n"},
        {"half", Array{}, "Calc.half(): expected 1 argument, got 0\n"},
        {"greet", Array{5}, "Calc.greet(): argument 1 should be String, got int\n"},
        {"twice", Array{Variant()}, "Calc.twice(): argument 1 should be Vector2, got Nil\n"},
        {"node_id", Array{Variant(&c)}, "Calc.node_id(): argument 1 should be Node, got Calc\n"},
        {"node_id", Array{3}, "Calc.node_id(): argument 1 should be Node, got int\n"},
        {"wrap", Array{Dictionary()}, "Calc.wrap(): argument 1 should be Array, got Dictionary\n"},
        {"nope", Array{}, "Calc.nope(): no such method\n"},
        {"touch", Array{1}, "Calc.touch(): expected 0 arguments, got 1\n"},
    };
    for (const Case& k : cases) {
        testing::internal::CaptureStderr();
        Variant r = c.callv(k.method, k.args);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.line) << k.method;
        EXPECT_TRUE(r.is_nil()) << k.method;
    }
    // The call with one argument too many was refused before touch() could run.
    EXPECT_EQ(c.touched, 0);

    // This overload reports the failure through err, so the caller can examine its kind and
    // position.
    CallError err;
    c.callv("add", Array{"x"}, err);
    EXPECT_EQ(err.kind, CallError::INVALID_ARGUMENT);
    // The index counts from 0, unlike the printed text, which would call this argument 1.
    EXPECT_EQ(err.argument, 0);
}

TEST(Object, PropertiesByName) {
    Calc c;
    EXPECT_EQ(c.get("count").to_int(), 3);
    EXPECT_TRUE(c.set("count", 9));
    EXPECT_EQ(c.count, 9);
    EXPECT_TRUE(c.set("ratio", 2));  // int into a real setter
    EXPECT_DOUBLE_EQ(c.get_ratio(), 2.0);
    EXPECT_EQ(c.get("fixed").to_int(), 42);
    EXPECT_TRUE(c.has_property("label"));
    EXPECT_FALSE(c.has_property("nothing"));

    struct Bad {
        const char* prop;
        Variant value;
        const char* line;
    };
    const Bad bad[] = {
        {"count", "many", "Calc.set(): property 'count' should be int, got String\n"},
        {"label", 5, "Calc.set(): property 'label' should be String, got int\n"},
        {"ratio", Array(), "Calc.set(): property 'ratio' should be float, got Array\n"},
        {"fixed", 1, "Calc.set(): property 'fixed' is read-only\n"},
        {"nothing", 1, "Calc.set(): unknown property 'nothing'\n"},
    };
    for (const Bad& b : bad) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.set(b.prop, b.value)) << b.prop;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), b.line) << b.prop;
    }
    // Refused sets leave the earlier values alone: 9 and 2.0 from the sets above, and the initial
    // label.
    EXPECT_EQ(c.count, 9);
    EXPECT_EQ(c.label, "start");
    EXPECT_DOUBLE_EQ(c.get_ratio(), 2.0);

    testing::internal::CaptureStderr();
    // Reading an unknown property gives nil and prints nothing, while setting one prints a line
    // and returns false.
    EXPECT_TRUE(c.get("nothing").is_nil());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    Array names = c.get_property_list();
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names[0].to_string(), "count");
    EXPECT_EQ(names[3].to_string(), "fixed");
}

TEST(Object, MetadataAndPropertyFallback) {
    Calc c;
    EXPECT_FALSE(c.has_meta("tag"));
    EXPECT_EQ(c.get_meta("tag", 5).to_int(), 5);
    c.set_meta("tag", "red");
    EXPECT_TRUE(c.has_meta("tag"));
    EXPECT_EQ(c.get("tag").to_string(), "red");  // get falls back to metadata
    // This works because the metadata entry already exists; a name that is neither a property nor
    // metadata is refused, as "nothing" was above.
    EXPECT_TRUE(c.set("tag", "blue"));           // and set updates existing metadata
    EXPECT_EQ(c.get_meta("tag").to_string(), "blue");
    c.remove_meta("tag");
    EXPECT_FALSE(c.has_meta("tag"));
}

TEST(ClassDB, RegistryLookupsAndCreation) {
    EXPECT_TRUE(ClassDB::exists("Object"));
    EXPECT_TRUE(ClassDB::exists("Node"));
    EXPECT_TRUE(ClassDB::exists("Calc"));
    EXPECT_TRUE(ClassDB::is_parent_class("Calc", "CalcBase"));
    EXPECT_TRUE(ClassDB::is_parent_class("Calc", "Object"));
    // A class counts as its own parent, while an unregistered name gives false even against
    // Object.
    EXPECT_TRUE(ClassDB::is_parent_class("Calc", "Calc"));
    EXPECT_FALSE(ClassDB::is_parent_class("CalcBase", "Calc"));
    EXPECT_FALSE(ClassDB::is_parent_class("Missing", "Object"));
    // Class infos are compared by address, so the base link must point to the same entry that a
    // lookup by name returns.
    EXPECT_EQ(ClassDB::get("Calc")->base, ClassDB::get("CalcBase"));
    EXPECT_EQ(ClassDB::get("Object")->base, nullptr);

    auto list = ClassDB::class_list();
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_NE(std::find(list.begin(), list.end(), "Calc"), list.end());

    // The new object belongs to the caller, who ends it with free() below.
    Object* o = ClassDB::instantiate("Calc");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->get_class(), "Calc");
    EXPECT_TRUE(o->is_class("CalcBase"));
    EXPECT_FALSE(o->is_class("Node"));
    // The text joins class name and id, so an object with id 12 reads [Calc:12].
    EXPECT_EQ(o->to_string(), "[Calc:" + std::to_string(o->get_instance_id()) + "]");
    o->free();

    testing::internal::CaptureStderr();
    // Both failures return null, but the lines tell an unregistered name from a class that cannot
    // be constructed.
    EXPECT_EQ(ClassDB::instantiate("Missing"), nullptr);
    EXPECT_EQ(ClassDB::instantiate("AbstractThing"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ClassDB.instantiate(): unknown class 'Missing'\n"
              "ClassDB.instantiate(): class 'AbstractThing' cannot be created by name\n");
}

TEST(ClassDB, ChainListsLevelsFromTheMostDerived) {
    // The list begins with the class itself and ends at Object, whose base is null.
    auto chain = Calc::static_class_info().chain();
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0]->name, "Calc");
    EXPECT_EQ(chain[1]->name, "CalcBase");
    EXPECT_EQ(chain[2]->name, "Object");
}
