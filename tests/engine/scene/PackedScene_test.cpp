// Scene files: nodes, sub-scenes, inherited scenes, groups, connections, resources, and
// broken files that must give one clear line and no tree.
#include "engine/scene/PackedScene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "tests/support/TestEnv.h"

namespace mx {

// The node class that the scene texts below name. Its bound fields cover a number, a text, a
// vector, a list and a free Variant, so a test can read back each kind of parsed value from a
// plain member. Its signal and handler let one probe press another and see which arguments arrive.
class SceneTestProbe : public Node {
    MX_CLASS(SceneTestProbe, Node)
public:
    int value = 0;
    String title;
    Vector2 position;
    Array list;
    Variant res;
    Array calls;  // every _on_pressed call's arguments
    // Emits with one argument; the binds of a connection are appended behind it. With binds=[
    // "base" ], press(5) reaches the handler as (5, "base").
    void press(int code) { emit_signal("pressed", code); }
    // Takes exactly two values, the emitted code and one bind, so the connections in these scenes
    // that get pressed carry one bind each.
    void _on_pressed(const Variant& a, const Variant& b) { calls.push_back(Array{a, b}); }
};
// Scene files find a class by its registered name. Without this line class="SceneTestProbe" would
// end in the "unknown class" error that the broken-file test expects for NoSuchClass.
MX_REGISTER_CLASS(SceneTestProbe)
void SceneTestProbe::_bind(ClassBinder<SceneTestProbe>& b) {
    // The quoted names are the keys a scene file may set. A key that is not bound here, such as
    // colour, is reported and skipped, so renaming one means changing the scene texts as well.
    b.property("value", &SceneTestProbe::value);
    b.property("title", &SceneTestProbe::title);
    b.property("position", &SceneTestProbe::position);
    b.property("list", &SceneTestProbe::list);
    b.property("res", &SceneTestProbe::res);
    b.method("_on_pressed", &SceneTestProbe::_on_pressed);
    b.signal("pressed", {"code"});
}

// A node that brings a child of its own.
class SceneTestNest : public Node {
    MX_CLASS(SceneTestNest, Node)
public:
    // The child exists as soon as the object is constructed, before nodes listed in a scene file
    // are put under it. A file node also called Inner under this one therefore meets a name
    // already taken, which the clash test relies on.
    SceneTestNest() {
        auto* inner = new Node();
        inner->set_name("Inner");
        add_child(inner);
    }
};
MX_REGISTER_CLASS(SceneTestNest)
void SceneTestNest::_bind(ClassBinder<SceneTestNest>&) {}

namespace {

// Gives each test its own temporary resource root and an empty resource cache. A test writes scene
// texts with write(), builds a tree with instance() and looks up nodes with at(). The tests free
// the trees they build, since the fixture keeps no list of them.
class PackedSceneTest : public testing::Test {
protected:
    // The old root is read before it is replaced, or TearDown would have nothing to go back to.
    // The cache is cleared because several tests store different texts under the same path, such
    // as scenes/UI/Bar.scene, and a cached scene would hide the new text. The two folders are made
    // here because write() only writes the file.
    void SetUp() override {
        saved_root_ = Paths::get_resource_root();
        Paths::set_resource_root(test::make_temp_dir("scenes"));
        ResourceLoader::clear_cache();
        ASSERT_EQ(DirAccess::make_dir_recursive("res://scenes/UI"), OK);
        ASSERT_EQ(DirAccess::make_dir_recursive("res://assets/data"), OK);
    }
    // Drops scenes cached from this test's folder, then puts the earlier root back, so a later
    // test neither finds these resources nor resolves paths against this folder.
    void TearDown() override {
        ResourceLoader::clear_cache();
        Paths::set_resource_root(saved_root_);
    }
    // The path is relative to the resource root. ASSERT_EQ needs a function returning void and
    // leaves only this helper when it fails: the test is marked failed, but its body runs on.
    static void write(const String& path, const String& text) {
        ASSERT_EQ(FileAccess::write_file_atomic("res://" + path, text), OK);
    }
    // Null means either that the file did not load or that the loaded scene could not be
    // instanced; tests that must tell the two apart call ResourceLoader::load themselves. The
    // caller owns the returned tree and ends it with free().
    static Node* instance(const String& path) {
        auto scene = ResourceLoader::load_as<PackedScene>(path);
        return scene ? scene->instance() : nullptr;
    }
    // Looks up a node by its path from root and casts it. The result is null when the node is of
    // another class, so a test that is not sure of the class checks the pointer before using it.
    template <class T = SceneTestProbe>
    static T* at(Node* root, const String& path) {
        return dynamic_cast<T*>(root->get_node(path));
    }
    String saved_root_;
};

TEST_F(PackedSceneTest, NodesPropertiesGroupsAndOwners) {
    // The text also covers the loose parts of the format: a comment line, a blank line, a node
    // header with a group list, and a list value that runs over two lines and ends only at its
    // closing bracket.
    write("scenes/Main.scene",
          "; a small scene\n"
          "[node name=\"Main\" class=\"SceneTestProbe\" groups=[ \"persistent\" ]]\n"
          "title = \"Vetera\"\n"
          "value = 3\n"
          "\n"
          "[node name=\"World\" parent=\".\" class=\"Node\"]\n"
          "[node name=\"Unit\" parent=\"World\" class=\"SceneTestProbe\" groups=[ \"UI\", \"units\" ]]\n"
          "position = Vector2( 10, 20 )\n"
          "list = [ 1,\n"
          "   \"two\" ]\n"
          "[node name=\"Second\" parent=\"World\" class=\"SceneTestProbe\"]\n");
    Node* root = instance("scenes/Main");
    ASSERT_TRUE(root);
    auto* main = dynamic_cast<SceneTestProbe*>(root);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->get_name(), "Main");
    EXPECT_EQ(main->title, "Vetera");
    EXPECT_EQ(main->value, 3);
    EXPECT_EQ(main->get_filename(), "scenes/Main");
    EXPECT_TRUE(main->is_in_group("persistent"));
    // The root of a scene that was instanced on its own has no owner; the nodes below it are owned
    // by this root.
    EXPECT_EQ(main->get_owner(), nullptr);

    Node* world = root->get_node("World");
    ASSERT_TRUE(world);
    // Later lines index the children directly, so the count is asserted first. Children stand in
    // file order, Unit before Second.
    ASSERT_EQ(world->get_child_count(), 2);
    EXPECT_EQ(world->get_child(0)->get_name(), "Unit");
    EXPECT_EQ(world->get_child(1)->get_name(), "Second");
    auto* unit = at(root, "World/Unit");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->position, Vector2(10, 20));
    EXPECT_EQ(unit->list, (Array{1, "two"}));
    EXPECT_TRUE(unit->is_in_group("UI"));
    EXPECT_TRUE(unit->is_in_group("units"));
    // The owner is the root of the scene that lists the node, not its parent: Unit sits under
    // World, yet both are owned by Main.
    EXPECT_EQ(unit->get_owner(), root);
    EXPECT_EQ(world->get_owner(), root);
    EXPECT_EQ(unit->get_filename(), "");

    // Each instance has its own containers.
    Node* other = instance("res://scenes/Main.scene");
    ASSERT_TRUE(other);
    // The list holds 2 entries and grows to 3 here. If instances shared the container kept in the
    // loaded scene, the other tree would show 3 as well.
    unit->list.push_back(99);
    EXPECT_EQ(at(other, "World/Unit")->list.size(), 2);
    root->free();
    other->free();
}

TEST_F(PackedSceneTest, LoadsByPathWithoutExtensionOnceFromTheCache) {
    write("scenes/UI/Bar.scene", "[node name=\"Bar\" class=\"SceneTestProbe\"]\n");
    // Three spellings of one file: without extension, in full with a type name, and with "." and
    // ".." parts. They have to be reduced to one path before the cache is asked, otherwise the
    // same file would be loaded as separate objects.
    auto a = ResourceLoader::load("scenes/UI/Bar");
    auto b = ResourceLoader::load("res://scenes/UI/Bar.scene", "PackedScene");
    auto c = ResourceLoader::load("./scenes/UI/../UI/Bar");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a->get_path(), "res://scenes/UI/Bar.scene");
    EXPECT_TRUE(ResourceLoader::exists("scenes/UI/Bar"));
    EXPECT_FALSE(ResourceLoader::exists("scenes/UI/Nope"));
    testing::internal::CaptureStderr();
    // The path is already cached as a scene, so the requested type has to be checked on a cache
    // hit too. The capture around the call only keeps the error line out of the test output.
    EXPECT_FALSE(ResourceLoader::load("scenes/UI/Bar", "TextResource"));  // wrong type
    testing::internal::GetCapturedStderr();
    ResourceLoader::clear_cache();
    // The variable a still holds the first object, so its address cannot be used again and a
    // different pointer really means a second load.
    EXPECT_NE(ResourceLoader::load("scenes/UI/Bar"), a);
}

// Bar is instanced twice in Screen, once with changes and once without, so that a change which
// leaks into the shared scene shows up in the second copy.
TEST_F(PackedSceneTest, SubScenesAreInstancedWithTheirOwnFilenameAndOwner) {
    write("scenes/UI/Bar.scene",
          "[node name=\"Bar\" class=\"SceneTestProbe\"]\n"
          "value = 1\n"
          "title = \"bar\"\n"
          "[node name=\"Label\" parent=\".\" class=\"SceneTestProbe\"]\n"
          "title = \"caption\"\n");
    // A [node] with neither class nor instance makes nothing new: it addresses a node that is
    // already there, here the Label that Health got from Bar. Icon does have a class and is a new
    // node placed inside the sub-scene.
    write("scenes/Screen.scene",
          "[node name=\"Screen\" class=\"Node\"]\n"
          "[node name=\"Health\" parent=\".\" instance=\"scenes/UI/Bar\" groups=[ \"UI\" ]]\n"
          "value = 7\n"
          "[node name=\"Label\" parent=\"Health\"]\n"
          "title = \"Health\"\n"
          "[node name=\"Icon\" parent=\"Health/Label\" class=\"SceneTestProbe\"]\n"
          "[node name=\"Mana\" parent=\".\" instance=\"scenes/UI/Bar\"]\n");
    Node* root = instance("scenes/Screen");
    ASSERT_TRUE(root);
    auto* health = at(root, "Health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->value, 7);           // the override
    EXPECT_EQ(health->title, "bar");       // from the sub-scene
    // The root of a sub-scene keeps the path of its own file, while the outermost root carries the
    // path of Screen.
    EXPECT_EQ(health->get_filename(), "scenes/UI/Bar");
    EXPECT_EQ(health->get_owner(), root);
    EXPECT_TRUE(health->is_in_group("UI"));
    EXPECT_EQ(at(root, "Health/Label")->title, "Health");
    EXPECT_EQ(at(root, "Health/Label")->get_owner(), health);  // owned inside its scene
    // Icon hangs below a node of Bar but is listed in Screen, so Screen's root owns it. Its parent
    // Label, which came with Bar, stays owned by Health.
    EXPECT_EQ(at(root, "Health/Label/Icon")->get_owner(), root);
    // Mana comes from the same loaded Bar and still shows the caption and value 1, so the
    // overrides on Health went to that instance and not to the scene.
    EXPECT_EQ(at(root, "Mana/Label")->title, "caption");
    EXPECT_EQ(at(root, "Mana")->value, 1);
    EXPECT_EQ(root->get_filename(), "scenes/Screen");
    root->free();
}

TEST_F(PackedSceneTest, InheritedScenesOverrideAndAdd) {
    // The base of a three-step line: Unit, then Archer on top of it, then EliteArcher on top of
    // Archer. Its connection names nodes by path, "." and "Sprite", which still hold once the root
    // has another name.
    write("scenes/Unit.scene",
          "[node name=\"Unit\" class=\"SceneTestProbe\"]\n"
          "value = 10\n"
          "title = \"base\"\n"
          "[node name=\"Sprite\" parent=\".\" class=\"SceneTestProbe\"]\n"
          "value = 1\n"
          "[connection from=\".\" signal=\"pressed\" to=\"Sprite\" method=\"_on_pressed\" binds=[ \"base\" ]]\n");
    // In a scene with a base, the [node] without a parent addresses the base's root and may rename
    // it, here from Unit to Archer. Sprite has no class and so is an override, while Bow has one
    // and is added.
    write("scenes/Archer.scene",
          "[scene base=\"scenes/Unit\"]\n"
          "[node name=\"Archer\" groups=[ \"archers\" ]]\n"
          "value = 20\n"
          "[node name=\"Sprite\" parent=\".\"]\n"
          "value = 2\n"
          "[node name=\"Bow\" parent=\"Sprite\" class=\"SceneTestProbe\"]\n");
    // There is no entry for the root here, so the name Archer is kept. Bow comes from the middle
    // scene, which shows that overrides reach nodes through more than one base.
    write("scenes/EliteArcher.scene",
          "[scene base=\"scenes/Archer\"]\n"
          "[node name=\"Bow\" parent=\"Sprite\"]\n"
          "title = \"long bow\"\n");
    Node* archer = instance("scenes/Archer");
    ASSERT_TRUE(archer);
    auto* a = dynamic_cast<SceneTestProbe*>(archer);
    EXPECT_EQ(archer->get_name(), "Archer");
    EXPECT_EQ(a->value, 20);
    EXPECT_EQ(a->title, "base");
    EXPECT_TRUE(archer->is_in_group("archers"));
    EXPECT_EQ(archer->get_filename(), "scenes/Archer");
    EXPECT_EQ(at(archer, "Sprite")->value, 2);
    // Inherited nodes belong to the new root. This differs from an instanced sub-scene, where the
    // inner nodes stay owned by the root of that sub-scene.
    EXPECT_EQ(at(archer, "Sprite")->get_owner(), archer);
    EXPECT_EQ(at(archer, "Sprite/Bow")->get_owner(), archer);
    a->press(5);  // the base's connection is wired in the inherited scene too
    // Exactly one call is expected. Wiring the connection once for the base and again for the
    // inheriting scene would leave two entries in the list.
    EXPECT_EQ(at(archer, "Sprite")->calls, (Array{Array{5, "base"}}));

    Node* elite = instance("scenes/EliteArcher");
    ASSERT_TRUE(elite);
    EXPECT_EQ(elite->get_name(), "Archer");
    EXPECT_EQ(at(elite, "Sprite/Bow")->title, "long bow");
    EXPECT_EQ(elite->get_filename(), "scenes/EliteArcher");

    // Unit is instanced after both inheriting scenes, so an override written into the shared base,
    // such as value 20 or the added Bow, would be visible here.
    Node* unit = instance("scenes/Unit");  // the base is untouched
    ASSERT_TRUE(unit);
    EXPECT_EQ(dynamic_cast<SceneTestProbe*>(unit)->value, 10);
    EXPECT_EQ(at(unit, "Sprite")->value, 1);
    EXPECT_FALSE(unit->has_node("Sprite/Bow"));
    archer->free();
    elite->free();
    unit->free();
}

TEST_F(PackedSceneTest, InheritedScenesReplaceANodeOfTheBase) {
    // Menu stands between A and Z, at index 1 of 0 to 2, so that its place can be told from the
    // first and the last.
    write("scenes/Frame.scene",
          "[node name=\"Frame\" class=\"SceneTestProbe\"]\n"
          "[node name=\"A\" parent=\".\" class=\"Node\"]\n"
          "[node name=\"Menu\" parent=\".\" class=\"Node\"]\n"
          "[node name=\"Old\" parent=\"Menu\" class=\"Node\"]\n"
          "[node name=\"Z\" parent=\".\" class=\"Node\"]\n");
    write("scenes/Titled.scene",
          "[scene base=\"scenes/Frame\"]\n"
          "[node name=\"Frame\"]\n"
          "[node name=\"Menu\" parent=\".\" class=\"SceneTestProbe\" replace=true]\n"
          "value = 7\n"
          "[node name=\"New\" parent=\"Menu\" class=\"Node\"]\n");
    Node* root = instance("scenes/Titled");
    ASSERT_TRUE(root);
    // The class has changed from Node to the probe. The cast in at() would give null if the old
    // node were still there.
    ASSERT_TRUE(at(root, "Menu"));
    EXPECT_EQ(at(root, "Menu")->value, 7);
    // Removing the old node and appending the new one would leave the order A, Z, Menu with index
    // 2, so a replacement has to take over the position.
    EXPECT_EQ(root->get_node("Menu")->get_index(), 1);  // where the base had it
    // A replaced node goes together with its children; only what the new file lists under Menu is
    // present.
    EXPECT_FALSE(root->has_node("Menu/Old"));
    EXPECT_TRUE(root->has_node("Menu/New"));
    root->free();
    // Only a node of the base can be replaced, and only by a new one.
    write("scenes/BadReplace.scene",
          "[scene base=\"scenes/Frame\"]\n"
          "[node name=\"Nope\" parent=\".\" class=\"Node\" replace=true]\n");
    // Frame has no child called Nope, so replace=true finds nothing to take the place of and no
    // tree comes back.
    EXPECT_FALSE(instance("scenes/BadReplace"));
}

TEST_F(PackedSceneTest, ConnectionsAreWiredWithBindsAndFlags) {
    // Both connections start at Button's signal. They differ in target, bind and flags; flags=4
    // makes the second one fire a single time.
    write("scenes/Wired.scene",
          "[node name=\"Root\" class=\"SceneTestProbe\"]\n"
          "[node name=\"Button\" parent=\".\" class=\"SceneTestProbe\"]\n"
          "[node name=\"Other\" parent=\".\" class=\"SceneTestProbe\"]\n"
          "[connection from=\"Button\" signal=\"pressed\" to=\".\" method=\"_on_pressed\" binds=[ \"ok\" ]]\n"
          "[connection from=\"Button\" signal=\"pressed\" to=\"Other\" method=\"_on_pressed\" binds=[ 2 ] flags=4]\n");
    Node* root = instance("scenes/Wired");
    ASSERT_TRUE(root);
    auto* button = at(root, "Button");
    EXPECT_TRUE(button->is_connected("pressed", root, "_on_pressed"));
    button->press(1);
    button->press(2);
    // Each press adds its code and then the bind. The root's connection stays, so both presses are
    // recorded in order.
    EXPECT_EQ(dynamic_cast<SceneTestProbe*>(root)->calls, (Array{Array{1, "ok"}, Array{2, "ok"}}));
    // The entry is code 1 followed by the bind 2; the 2 is not the second press, which no longer
    // reaches this node.
    EXPECT_EQ(at(root, "Other")->calls, (Array{Array{1, 2}}));  // one shot
    root->free();
}

TEST_F(PackedSceneTest, ResourceValuesLoadOnceAndAreShared) {
    write("assets/data/units.txt", "infantry\n");
    // Res( ... ) is used once as a plain property value and once inside a list, since a resource
    // nested in a container has to be resolved as well.
    write("scenes/WithRes.scene",
          "[node name=\"R\" class=\"SceneTestProbe\"]\n"
          "res = Res( \"assets/data/units.txt\" )\n"
          "list = [ Res( \"assets/data/units.txt\" ), 3 ]\n");
    Node* a = instance("scenes/WithRes");
    Node* b = instance("scenes/WithRes");
    ASSERT_TRUE(a && b);
    // The Variant holds the resource as a shared object, so the cast has to be the shared-pointer
    // kind. A null result means the value is not a text resource.
    auto text = std::dynamic_pointer_cast<TextResource>(dynamic_cast<SceneTestProbe*>(a)->res.to_shared_object());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->get_text(), "infantry\n");
    // These compare pointers and not contents. Two instances and a list entry all refer to one
    // object, which a second read of the file could not satisfy.
    EXPECT_EQ(dynamic_cast<SceneTestProbe*>(b)->res.to_shared_object(), text);
    EXPECT_EQ(dynamic_cast<SceneTestProbe*>(a)->list[0].to_shared_object(), text);
    a->free();
    b->free();
}

TEST_F(PackedSceneTest, UnknownPropertiesAreReportedAndSkipped) {
    write("scenes/UI/Bar.scene", "[node name=\"Bar\" class=\"SceneTestProbe\"]\n");
    write("scenes/Odd.scene",
          "[node name=\"Odd\" class=\"SceneTestProbe\"]\n"
          "colour = 3\n"
          "value = 4\n"
          "[node name=\"Bar\" parent=\".\" instance=\"scenes/UI/Bar\"]\n"
          "speed = 9\n");
    // One capture spans both instances, which lets the test count how often a message appears over
    // the two.
    testing::internal::CaptureStderr();
    Node* root = instance("scenes/Odd");
    Node* again = instance("scenes/Odd");
    String err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(root && again);
    EXPECT_EQ(dynamic_cast<SceneTestProbe*>(root)->value, 4);
    EXPECT_NE(err.find("scenes/Odd.scene:2: unknown property 'colour' of SceneTestProbe skipped"), String::npos) << err;
    EXPECT_NE(err.find("scenes/Odd.scene:5: unknown property 'speed'"), String::npos) << err;
    // The second search starts one character behind the first hit. Finding nothing there means the
    // second instance did not repeat the line.
    EXPECT_EQ(err.find("speed", err.find("speed") + 1), String::npos) << "reported once: " << err;
    root->free();
    again->free();
}

TEST_F(PackedSceneTest, BrokenFilesGiveOneLineAndNoScene) {
    write("scenes/UI/Bar.scene", "[node name=\"Bar\" class=\"SceneTestProbe\"]\n");
    // Each of the two names the other as its base, so neither can be completed. A case below
    // builds on CycleA and expects a message about its own base line.
    write("scenes/CycleA.scene", "[scene base=\"scenes/CycleB\"]\n");
    write("scenes/CycleB.scene", "[scene base=\"scenes/CycleA\"]\n");
    write("scenes/Self.scene",
          "[node name=\"Self\" class=\"Node\"]\n"
          "[node name=\"Me\" parent=\".\" instance=\"scenes/Self\"]\n");
    const char* root = "[node name=\"R\" class=\"SceneTestProbe\"]\n";
    // A case is one faulty text and the message it must cause, starting with the line number. The
    // text without any node has no line to point at, so its message begins with a space instead of
    // a number.
    struct Case {
        String text;
        String message;  // after "scenes/Broken.scene:"
    } cases[] = {
        {"[node name=\"R\" class=\"SceneTestProbe\"\n", "1: unterminated section header"},
        {"[node name=\"R\" class=\"NoSuchClass\"]\n", "1: unknown class 'NoSuchClass'"},
        {"[node name=\"R\" class=\"TextResource\"]\n", "1: class 'TextResource' is not a node"},
        {String(root) + "[node name=\"C\" parent=\"Missing\" class=\"Node\"]\n", "2: missing parent 'Missing'"},
        {String(root) + "value = Vector2( 1,\n", "2: unterminated value of 'value'"},
        {String(root) + "value = nonsense(\n)\n", "2: bad value of 'value'"},
        {"[scene base=\"scenes/CycleA\"]\n", "1: base scene 'scenes/CycleA' failed to load"},
        {"[node name=\"R\" class=\"Node\"]\n[node name=\"S\" parent=\".\" instance=\"scenes/Nope\"]\n",
         "2: missing sub-scene 'scenes/Nope'"},
        {"[scene base=\"scenes/NoBase\"]\n", "1: missing base scene 'scenes/NoBase'"},
        {String(root) + "[node name=\"Bar\" parent=\".\" class=\"Node\" instance=\"scenes/UI/Bar\"]\n",
         "2: [node] has both class and instance"},
        {String(root) + "[node name=\"Other\" class=\"Node\"]\n", "2: a second root node 'Other'"},
        {"value = 1\n" + String(root), "1: property 'value' outside a [node]"},
        {String(root) + "[node name=\"C\" parent=\".\" class=\"Node\"]\n[node name=\"C\" parent=\".\" class=\"Node\"]\n",
         "3: duplicate node 'C'"},
        {String(root) + "[connection from=\"Nope\" signal=\"pressed\" to=\".\" method=\"m\"]\n",
         "2: no node 'Nope' to connect from"},
        {String(root) + "[connection from=\".\" signal=\"pressed\" to=\".\"]\n",
         "2: [connection] needs from, signal, to and method"},
        {String(root) + "[resource path=\"x\"]\n", "2: unknown section [resource]"},
        {"[node name=\"R\" class=\"Node\" colour=1]\n", "1: unknown attribute 'colour' of [node]"},
        {"[node name=\"R\" class=\"Node\" groups=\"UI\"]\n", "1: groups must be a list of texts"},
        {String(root) + "[scene base=\"scenes/UI/Bar\"]\n", "2: [scene] must be the first section"},
        {String(root) + "res = Res( \"assets/none.png\" )\n", "2: missing resource 'assets/none.png'"},
        {"[node name=\"R\" parent=\".\" class=\"Node\"]\n", "1: node 'R' comes before the root"},
        {"; only a comment\n", " no root node"},
        {String(root) + "[node name=\"Kid\" parent=\".\"]\n", "2: no node 'Kid' to override"},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file. The cache is emptied first so that the load reads
        // the new text and the other scenes it names start out unloaded too.
        ResourceLoader::clear_cache();
        write("scenes/Broken.scene", c.text);
        testing::internal::CaptureStderr();
        Ref<Resource> res = ResourceLoader::load("scenes/Broken");
        String err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(res) << c.text;
        // The message is searched for, not compared with the whole output. The case text is
        // printed on failure because the loop gives no other hint about which case went wrong.
        EXPECT_NE(err.find("scenes/Broken.scene:" + c.message), String::npos) << c.text << "\n" << err;
    }

    // A scene that instances itself is a cycle too, found while it loads.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ResourceLoader::load("scenes/Self"));
    String err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("scenes/Self.scene:2: sub-scene 'scenes/Self' leads back to this scene (a cycle)"), String::npos)
        << err;
}

// Children a node brings along (made by its class or its sub-scene) are only known when it
// is instanced: a node of the file with the same name fails the instance.
TEST_F(PackedSceneTest, ClashesWithChildrenANodeBringsAlongFailTheInstance) {
    // Bar brings a child called Label, the sub-scene counterpart of the Inner that SceneTestNest
    // makes in its constructor.
    write("scenes/UI/Bar.scene",
          "[node name=\"Bar\" class=\"SceneTestProbe\"]\n"
          "[node name=\"Label\" parent=\".\" class=\"SceneTestProbe\"]\n");
    const char* root = "[node name=\"R\" class=\"Node\"]\n";
    struct Case {
        String text;
        String message;  // after "scenes/Clash.scene:", empty when the instance is fine
    } cases[] = {
        {String(root) + "[node name=\"N\" parent=\".\" class=\"SceneTestNest\"]\n"
                        "[node name=\"Inner\" parent=\"N\" class=\"Node\"]\n",
         "3: duplicate node 'Inner' under 'N'"},
        {String(root) + "[node name=\"B\" parent=\".\" instance=\"scenes/UI/Bar\"]\n"
                        "[node name=\"Label\" parent=\"B\" class=\"Node\"]\n",
         "3: duplicate node 'Label' under 'B'"},
        {"[node name=\"R\" class=\"SceneTestNest\"]\n[node name=\"Inner\" parent=\".\" class=\"Node\"]\n",
         "2: duplicate node 'Inner' under '.'"},
        {String(root) + "[node name=\"N\" parent=\".\" class=\"SceneTestNest\"]\n"
                        "[node name=\"Other\" parent=\"N\" class=\"SceneTestProbe\"]\n"
                        "[node name=\"Deep\" parent=\"N/Other\" class=\"Node\"]\n"
                        "[node name=\"P\" parent=\".\" class=\"SceneTestProbe\"]\n"
                        "[node name=\"P\" parent=\".\"]\n"  // the file's own node, set again
                        "value = 3\n",
         ""},
    };
    // Failing and working cases share the loop; an empty message marks the one that must give a
    // tree.
    for (const auto& c : cases) {
        ResourceLoader::clear_cache();
        write("scenes/Clash.scene", c.text);
        testing::internal::CaptureStderr();
        Node* n = instance("scenes/Clash");
        String err = testing::internal::GetCapturedStderr();
        if (c.message.empty()) {
            ASSERT_TRUE(n) << c.text << "\n" << err;
            EXPECT_TRUE(n->has_node("N/Inner"));
            EXPECT_TRUE(n->has_node("N/Other/Deep"));
            // P is listed twice. The second entry has no class, so it sets the value on the P made
            // by the first one and is no duplicate.
            EXPECT_EQ(at(n, "P")->value, 3);
            // The two children are Inner, made by the constructor, and Other, added from the file.
            // Deep hangs below Other and does not count.
            EXPECT_EQ(n->get_node("N")->get_child_count(), 2);
            n->free();
            continue;
        }
        EXPECT_FALSE(n) << c.text;
        // Only reached with a tree when the expectation above has failed; freeing it keeps the
        // remaining cases from running beside a leaked one.
        if (n) n->free();
        EXPECT_NE(err.find("scenes/Clash.scene:" + c.message), String::npos) << c.text << "\n" << err;
    }
}

TEST_F(PackedSceneTest, ErrorLinesShowControlBytesEscaped) {
    // The literal is split after \x07 because a hex escape takes in every hex digit that follows,
    // and the C of Class is one. Joined up, it would name a different character.
    write("scenes/Broken.scene", String("[node name=\"R\" class=\"No\x1b[2J\x07" "Class\"]\n"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ResourceLoader::load("scenes/Broken"));
    String err = testing::internal::GetCapturedStderr();
    // The doubled backslashes stand for a visible backslash, so the message holds the readable
    // text \x1b and \x07 in place of the two bytes.
    EXPECT_NE(err.find("scenes/Broken.scene:1: unknown class 'No\\x1b[2J\\x07Class'"), String::npos) << err;
    // The match above covers only one part of the output; these checks make sure that the raw
    // bytes do not turn up elsewhere in it.
    EXPECT_EQ(err.find('\x1b'), String::npos);
    EXPECT_EQ(err.find('\x07'), String::npos);
}

// Scenes nested hundreds deep are refused with one line before they exhaust the stack;
// nesting within the limit loads and instances, also when part of it was loaded before.
TEST_F(PackedSceneTest, NestingBeyondTheLimitIsRefusedWithOneLine) {
    // Writes files numbered 0 to levels - 1, each instancing the next one. The last gets no Next
    // node, so the chain ends without a missing scene: chain("Ok", 200) writes Ok0 to Ok199.
    auto chain = [](const String& prefix, int levels) {
        for (int i = 0; i < levels; ++i) {
            String text = "[node name=\"L" + std::to_string(i) + "\" class=\"Node\"]\n";
            if (i + 1 < levels)
                text += "[node name=\"Next\" parent=\".\" instance=\"scenes/" + prefix + std::to_string(i + 1) + "\"]\n";
            write("scenes/" + prefix + std::to_string(i) + ".scene", text);
        }
    };
    // 200 levels stay below the limit of 256, so the whole chain must load and instance from Ok0
    // down.
    chain("Ok", 200);
    Node* n = instance("scenes/Ok0");
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->get_node("Next/Next/Next"));
    n->free();

    // 400 levels are past the limit when loaded from Deep0, while the part from Deep200 to Deep399
    // is 200 levels and loads by itself.
    chain("Deep", 400);
    // The second case asks whether cached scenes count towards the depth. Only Deep0 to Deep199
    // are then loaded anew, which is fewer than 256, yet the full nesting is still 400 and has to
    // be refused.
    struct Case {
        const char* what;
        const char* preload;  // loaded first, so the rest of the chain comes from the cache
    } cases[] = {{"loaded at once", nullptr}, {"partly cached", "scenes/Deep200"}};
    for (const auto& c : cases) {
        // Starts each round from nothing, so that the only part of the chain loaded beforehand is
        // what the preload brings in.
        ResourceLoader::clear_cache();
        if (c.preload) {
            ASSERT_TRUE(ResourceLoader::load(c.preload)) << c.what;
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ResourceLoader::load("scenes/Deep0")) << c.what;
        const String err = testing::internal::GetCapturedStderr();
        // Many scenes are open when the limit is hit, and each could add a line as its own load
        // fails. Counting line ends makes sure that only one is printed.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << "\n" << err;
        // Only the common start of the names is checked, so the test does not depend on which file
        // of the chain the message names.
        EXPECT_NE(err.find("scenes/Deep"), String::npos) << err;
        EXPECT_NE(err.find("nests scenes more than 256 levels deep"), String::npos) << err;
    }
}

TEST_F(PackedSceneTest, ParsesTextGivenDirectly) {
    auto scene = PackedScene::parse("[node name=\"Inline\" class=\"SceneTestProbe\"]\nvalue = 5\n", "res://inline.scene");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->get_scene_path(), "inline");
    Node* n = scene->instance();
    ASSERT_TRUE(n);
    EXPECT_EQ(dynamic_cast<SceneTestProbe*>(n)->value, 5);
    n->free();
}

}  // namespace
}  // namespace mx
