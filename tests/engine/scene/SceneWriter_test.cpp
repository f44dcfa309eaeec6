// The scene writer: a tree saved and read back is the same tree (nodes, properties,
// groups, connections, sub-scenes kept as instances with their overrides, inherited
// scenes), nodes the root does not own stay out, and the write replaces the file whole.
#include "engine/scene/SceneWriter.h"

#include <gtest/gtest.h>

#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Image.h"
#include "tests/support/SceneDescribe.h"
#include "tests/support/TestEnv.h"

namespace mx {

class WriterProbe : public Node {
    MX_CLASS(WriterProbe, Node)
public:
    int value = 0;
    String title;
    Array list;
    Dictionary table;
    Variant res;
    WeakRef<Node> link;  // a link to a node: no form in a file
    void _on_hit(const Variant&) {}
};
MX_REGISTER_CLASS(WriterProbe)
void WriterProbe::_bind(ClassBinder<WriterProbe>& b) {
    b.property("value", &WriterProbe::value);
    b.property("title", &WriterProbe::title);
    b.property("list", &WriterProbe::list);
    b.property("table", &WriterProbe::table);
    b.property("res", &WriterProbe::res);
    b.property("link", &WriterProbe::link);
    b.method("_on_hit", &WriterProbe::_on_hit);
    b.signal("hit", {"what"});
}

namespace {

class SceneWriterTest : public testing::Test {
protected:
    void SetUp() override {
        saved_root_ = Paths::get_resource_root();
        Paths::set_resource_root(test::make_temp_dir("scene_writer"));
        ResourceLoader::clear_cache();
        ASSERT_EQ(DirAccess::make_dir_recursive("res://scenes/Parts"), OK);
        ASSERT_EQ(DirAccess::make_dir_recursive("res://assets"), OK);
        auto img = Image::create_image(4, 2);
        ASSERT_EQ(img->save_png(Paths::globalize("res://assets/strip.png")), OK);
    }
    void TearDown() override {
        ResourceLoader::clear_cache();
        Paths::set_resource_root(saved_root_);
    }
    static void write(const String& path, const String& text) {
        ASSERT_EQ(FileAccess::write_file_atomic("res://" + path, text), OK);
    }
    static Ref<PackedScene> load(const String& path) { return ResourceLoader::load_as<PackedScene>(path); }
    // The tree written and parsed again under the same path.
    static Node* reread(Node* root, const PackedScene* source, const String& path, String* text = nullptr) {
        String t = SceneWriter::write(root, source);
        if (text) *text = t;
        auto again = PackedScene::parse(t, "res://" + path + ".scene");
        return again ? again->instance() : nullptr;
    }
    String saved_root_;
};

TEST_F(SceneWriterTest, ChangedTreeReadsBackTheSame) {
    write("scenes/Parts/Bar.scene",
          "[node name=\"Bar\" class=\"WriterProbe\"]\n"
          "value = 7\n"
          "[node name=\"Label\" parent=\".\" class=\"WriterProbe\"]\n"
          "title = \"inner\"\n"
          "[connection from=\"Label\" signal=\"hit\" to=\".\" method=\"_on_hit\"]\n");
    write("scenes/Main.scene",
          "[node name=\"Main\" class=\"WriterProbe\" groups=[ \"persistent\" ]]\n"
          "title = \"Vetera\"\n"
          "res = Res( \"assets/strip.png\" )\n"
          "[node name=\"World\" parent=\".\" class=\"Node\"]\n"
          "[node name=\"Bar\" parent=\"World\" instance=\"scenes/Parts/Bar\" groups=[ \"UI\" ]]\n"
          "value = 3\n"
          "[node name=\"Label\" parent=\"World/Bar\"]\n"
          "title = \"outer\"\n"
          "[connection from=\"World/Bar\" signal=\"hit\" to=\".\" method=\"_on_hit\" binds=[ 1, \"a\" ] flags=1]\n");
    auto scene = load("scenes/Main");
    ASSERT_TRUE(scene);
    Node* root = scene->instance();
    ASSERT_TRUE(root);
    // What a tool does: new nodes owned by the root, below sub-scene nodes too, new
    // values, a new group, a new connection, a region of a texture in a list.
    auto* added = new WriterProbe();
    added->set_name("Added");
    added->list = Array{1, 2.5, "x", Vector2(1, 2)};
    added->table = Dictionary{{"k", Array{true}}};
    added->link = root;  // not saved, and no harm done
    root->get_node("World/Bar/Label")->add_child(added);
    added->set_owner(root);
    added->add_to_group("units", true);
    added->connect("hit", root->get_node("World/Bar"), "_on_hit");
    auto* region = dynamic_cast<WriterProbe*>(root->get_node("World/Bar"));
    auto strip = ResourceLoader::load_as<Texture>("assets/strip.png");
    region->list = Array{Variant(std::static_pointer_cast<Object>(AtlasTexture::make(strip, Rect2(2, 0, 2, 2))))};
    auto* stray = new Node();  // owned by nobody: made at run time, not saved
    stray->set_name("Stray");
    root->add_child(stray);

    String text;
    Node* back = reread(root, scene.get(), "scenes/Main", &text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->get_node("Stray"), nullptr);
    stray->get_parent()->remove_child(stray);
    stray->free();
    added->link = nullptr;
    EXPECT_EQ(test::describe_tree(back), test::describe_tree(root)) << text;
    // The sub-scene stays an instance, its unchanged inner node is not written again.
    EXPECT_NE(text.find("instance=\"scenes/Parts/Bar\""), String::npos) << text;
    EXPECT_EQ(text.find("title = \"inner\""), String::npos) << text;
    EXPECT_EQ(text.find("link"), String::npos) << text;
    back->free();
    root->free();
}

TEST_F(SceneWriterTest, InheritedSceneKeepsItsBase) {
    write("scenes/Parts/Unit.scene",
          "[node name=\"Unit\" class=\"WriterProbe\"]\n"
          "value = 1\n"
          "[node name=\"Sprite\" parent=\".\" class=\"WriterProbe\"]\n");
    write("scenes/Archer.scene",
          "[scene base=\"scenes/Parts/Unit\"]\n"
          "[node name=\"Archer\"]\n"
          "value = 4\n"
          "[node name=\"Bow\" parent=\"Sprite\" class=\"Node\"]\n");
    auto scene = load("scenes/Archer");
    ASSERT_TRUE(scene);
    Node* root = scene->instance();
    ASSERT_TRUE(root);
    dynamic_cast<WriterProbe*>(root->get_node("Sprite"))->title = "drawn";
    String text;
    Node* back = reread(root, scene.get(), "scenes/Archer", &text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(test::describe_tree(back), test::describe_tree(root)) << text;
    EXPECT_EQ(text.rfind("[scene base=\"scenes/Parts/Unit\"]", 0), 0u) << text;
    back->free();
    root->free();
}

TEST_F(SceneWriterTest, SaveReplacesTheFileWhole) {
    write("scenes/Main.scene", "[node name=\"Main\" class=\"WriterProbe\"]\n");
    auto scene = load("scenes/Main");
    Node* root = scene->instance();
    dynamic_cast<WriterProbe*>(root)->value = 9;
    ASSERT_EQ(SceneWriter::save(root, "res://scenes/Saved.scene", scene.get()), OK);
    ResourceLoader::clear_cache();
    Node* back = load("scenes/Saved")->instance();
    ASSERT_TRUE(back);
    EXPECT_EQ(dynamic_cast<WriterProbe*>(back)->value, 9);
    // A folder that does not exist: an error, nothing half-written.
    EXPECT_NE(SceneWriter::save(root, "res://missing/dir/Saved.scene", scene.get()), OK);
    back->free();
    root->free();
}

}  // namespace
}  // namespace mx
