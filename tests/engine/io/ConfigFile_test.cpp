// The settings store: typed round trips, order, unknown sections kept, malformed files.
#include "engine/io/ConfigFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"

namespace mx {
namespace {

// Saves one value of each kind, loads the file into a second store and compares that with the
// first, so the writer and the parser are checked against each other.
TEST(ConfigFile, RoundTripKeepsTypesAndOrder) {
    Dictionary friend_row{{"ID", 3}, {"NAME", "Ada"}, {"APPROVED", "1"}};
    Dictionary nested{{"list", Array{1, 2.5, "x"}}, {"inner", Dictionary{{"k", true}}}};
    ConfigFile cfg;
    // The quotes, the backslash and the line break would each end or distort the quoted text if
    // they were not escaped when written.
    cfg.set_value("user", "USERNAMELABEL", "Ada \"the\" \\ first\nline two");
    cfg.set_value("user", "SEND_STATS", false);
    // Digits in a string have to stay a string; written without quotes they would come back as an
    // INT.
    cfg.set_value("user", "USERLASTDATEACCESS", "20240229");
    cfg.set_value("network", "Net_Port", 8080);
    // A whole number held as REAL must be written so that it still reads as REAL, and not as the
    // integer 64.
    cfg.set_value("network", "ratio", 64.0);
    cfg.set_value("authenticatedUser", "USER_FRIENDS", Array{friend_row, friend_row});
    cfg.set_value("video", "nested", nested);
    cfg.set_value("video", "where", Vector2(1.5, -2));
    cfg.set_value("video", "tint", Color(1, 0.5, 0, 1));

    String path = "user://roundtrip.cfg";
    ASSERT_EQ(cfg.save(path), OK);
    ConfigFile back;
    ASSERT_EQ(back.load(path), OK) << back.get_error_line() << ": " << back.get_error_message();

    EXPECT_EQ(back.get_sections(), (std::vector<String>{"user", "network", "authenticatedUser", "video"}));
    EXPECT_EQ(back.get_section_keys("user"), (std::vector<String>{"USERNAMELABEL", "SEND_STATS", "USERLASTDATEACCESS"}));
    struct Case {
        const char* section;
        const char* key;
        Variant::Type type;
    } cases[] = {
        {"user", "USERNAMELABEL", Variant::STRING},  {"user", "SEND_STATS", Variant::BOOL},
        {"user", "USERLASTDATEACCESS", Variant::STRING}, {"network", "Net_Port", Variant::INT},
        {"network", "ratio", Variant::REAL},         {"authenticatedUser", "USER_FRIENDS", Variant::ARRAY},
        {"video", "nested", Variant::DICTIONARY},    {"video", "where", Variant::VECTOR2},
        {"video", "tint", Variant::COLOR},
    };
    // The types are spelled out in the table, so a value that changed its type is caught on its
    // own and not only through Variant's equality.
    for (const auto& c : cases) {
        Variant v = back.get_value(c.section, c.key);
        EXPECT_EQ(v.get_type(), c.type) << c.key;
        EXPECT_EQ(v, cfg.get_value(c.section, c.key)) << c.key;
    }
    // The same row went in twice; the second copy is read to show that it is written in full, with
    // its keys in their order.
    Dictionary row = back.get_value("authenticatedUser", "USER_FRIENDS").to_array()[1].to_dictionary();
    EXPECT_EQ(row.keys(), friend_row.keys());
    // Equal text covers what the single checks leave out, such as the order of keys in every
    // section.
    EXPECT_EQ(back.to_text(), cfg.to_text());
}

// A program that edits its own keys must not lose those of others: sections it never touches pass
// through load and save with their types.
TEST(ConfigFile, UnknownSectionsSurviveLoadAndSave) {
    const char* text =
        "; written by the power-station monitor\n"
        "[mqtt]\n"
        "server=\"broker.local\"\n"
        "port=1883\n"
        "\n"
        "[user]\n"
        "USERNAMELABEL=\"old\"\n"
        "[empty]\n";
    ConfigFile cfg;
    ASSERT_EQ(cfg.parse(text), OK);
    cfg.set_value("user", "USERNAMELABEL", "new");
    cfg.set_value("network", "Net_Port", 8080);
    ASSERT_EQ(cfg.save("user://keep.cfg"), OK);

    ConfigFile back;
    ASSERT_EQ(back.load("user://keep.cfg"), OK);
    // Loaded sections keep their places and a new one goes to the end. [empty] stays although it
    // has no keys, unlike a section whose last key is erased.
    EXPECT_EQ(back.get_sections(), (std::vector<String>{"mqtt", "user", "empty", "network"}));
    EXPECT_EQ(back.get_value("mqtt", "server"), Variant("broker.local"));
    EXPECT_EQ(back.get_value("mqtt", "port").get_type(), Variant::INT);
    EXPECT_EQ(back.get_value("user", "USERNAMELABEL"), Variant("new"));
}

TEST(ConfigFile, EditingCalls) {
    ConfigFile cfg;
    cfg.set_value("a", "x", 1);
    cfg.set_value("a", "y", 2);
    cfg.set_value("a", "x", 3);  // replaces in place
    EXPECT_EQ(cfg.get_section_keys("a"), (std::vector<String>{"x", "y"}));
    EXPECT_EQ(cfg.get_value("a", "x").to_int(), 3);
    EXPECT_EQ(cfg.get_value("a", "missing", "dflt"), Variant("dflt"));
    // The default covers a missing section as well as a missing key.
    EXPECT_EQ(cfg.get_value("nope", "x", 7).to_int(), 7);
    EXPECT_TRUE(cfg.has_section_key("a", "y"));
    // Storing nil is a way to erase, so a key can't be kept with a nil value. x is now the only
    // key left in its section.
    cfg.set_value("a", "y", Variant());  // nil erases
    EXPECT_FALSE(cfg.has_section_key("a", "y"));
    cfg.erase_section_key("a", "x");     // the last key takes its section along
    EXPECT_FALSE(cfg.has_section("a"));
    cfg.set_value("b", "k", "v");
    cfg.erase_section("b");
    EXPECT_TRUE(cfg.get_sections().empty());
    cfg.set_value("c", "k", "v");
    cfg.clear();
    EXPECT_FALSE(cfg.has_section("c"));
}

// Large sections and many sections: every key is found where it is, also after keys and
// sections before it were erased, and a repeated key in a file keeps its first place.
TEST(ConfigFile, ManyKeysAndSectionsStayFoundAfterEdits) {
    String text;
    for (int s = 0; s < 50; ++s) {
        text += "[s" + std::to_string(s) + "]\n";
        // The value names both its section and its key, 49399 being s49 and k399, so a lookup that
        // lands in the wrong place shows up as a wrong number.
        for (int k = 0; k < 400; ++k) text += "k" + std::to_string(k) + "=" + std::to_string(s * 1000 + k) + "\n";
        text += "k7=\"again\"\n";  // a repeated key: its last value, at its first place
    }
    ConfigFile cfg;
    ASSERT_EQ(cfg.parse(text), OK);
    EXPECT_EQ(cfg.get_value("s49", "k399").to_int(), 49399);
    EXPECT_EQ(cfg.get_value("s3", "k7"), Variant("again"));
    // The repeated k7 replaces the value and adds no entry, so there are 400 keys and not 401.
    EXPECT_EQ(cfg.get_section_keys("s3").size(), 400u);
    EXPECT_EQ(cfg.get_section_keys("s3")[7], "k7");
    cfg.erase_section_key("s3", "k0");
    cfg.erase_section_key("s3", "k100");
    EXPECT_FALSE(cfg.has_section_key("s3", "k100"));
    EXPECT_EQ(cfg.get_value("s3", "k399").to_int(), 3399);
    cfg.set_value("s3", "k200", "changed");
    // k200 started at index 200; k0 and k100 stood before it and are gone, which leaves 198.
    EXPECT_EQ(cfg.get_section_keys("s3")[198], "k200");  // in place, two keys earlier now
    EXPECT_EQ(cfg.get_value("s3", "k200"), Variant("changed"));
    // Erasing sections moves the later ones forward: s11 by two places and s49 likewise. Lookups
    // by name must follow, or they would return a neighbour's values.
    cfg.erase_section("s0");
    cfg.erase_section("s10");
    EXPECT_FALSE(cfg.has_section("s10"));
    EXPECT_EQ(cfg.get_value("s49", "k1").to_int(), 49001);
    EXPECT_EQ(cfg.get_value("s11", "k1").to_int(), 11001);
    EXPECT_EQ(cfg.get_sections().size(), 48u);
    cfg.set_value("new", "a", 1);
    EXPECT_EQ(cfg.get_sections().back(), "new");
    // The copy is taken after all the edits, so it must find its keys by their present places too.
    ConfigFile copy = cfg;
    EXPECT_EQ(copy.get_value("new", "a").to_int(), 1);
    EXPECT_EQ(copy.get_value("s3", "k200"), Variant("changed"));
}

TEST(ConfigFile, ValuesOverSeveralLinesAndComments) {
    // The text begins with a UTF-8 byte order mark, which must not become part of the first key's
    // name. That key stands before any section header and is therefore filed under the empty
    // section name.
    const char* text =
        "\xEF\xBB\xBFtop=1\n"
        "[display]\n"
        "# hash comments too\n"
        "window/width = 1280   \n"
        "list=[ 1,\n"
        "  2,\n"
        "  \"a]b\" ]\n"
        "dict={\n"
        "\"k\": [ 1, 2 ],\n"
        "\"t\": \"multi\n"
        "line\"\n"
        "}\n"
        "after=true\n";
    ConfigFile cfg;
    ASSERT_EQ(cfg.parse(text), OK) << cfg.get_error_line() << ": " << cfg.get_error_message();
    EXPECT_EQ(cfg.get_value("", "top").to_int(), 1);
    EXPECT_EQ(cfg.get_value("display", "window/width").to_int(), 1280);
    // The bracket inside the quoted "a]b" must not close the list, so the end of a value can't be
    // found by looking for the first "]".
    EXPECT_EQ(cfg.get_value("display", "list"), Variant(Array{1, 2, "a]b"}));
    Dictionary d = cfg.get_value("display", "dict").to_dictionary();
    EXPECT_EQ(d["t"], Variant("multi\nline"));
    // The key after the dictionary shows that the parser resumes on the right line once a value
    // has spanned several.
    EXPECT_EQ(cfg.get_value("display", "after"), Variant(true));
}

TEST(ConfigFile, MalformedFilesReportTheLineAndChangeNothing) {
    struct Case {
        const char* text;
        int line;
    } cases[] = {
        {"[user\nk=1\n", 1},
        {"[a]\nkey without equals\n", 2},
        {"[a]\nk=[ 1, 2\n", 2},
        {"[a]\n\nk=\"open\n", 3},
        {"[a]\nk=@@@\n", 2},
        {"[a]\n=5\n", 2},
        {"[a] junk\n", 1},
        {"[a]\nk=\n", 2},
        {"[]\n", 1},
        {"[a]\nk=1 2\n", 2},
        {"[a]\nk={ \"x\": }\n", 2},
    };
    for (const auto& c : cases) {
        ConfigFile cfg;
        // Parsing is all or nothing. Several cases hold a good [a] header before the error, yet
        // only "keep" may remain afterwards.
        cfg.set_value("keep", "me", 1);
        EXPECT_EQ(cfg.parse(c.text), ERR_PARSE_ERROR) << c.text;
        EXPECT_EQ(cfg.get_error_line(), c.line) << c.text;
        EXPECT_FALSE(cfg.get_error_message().empty());
        EXPECT_EQ(cfg.get_sections(), (std::vector<String>{"keep"})) << c.text;
    }
}

TEST(ConfigFile, LoadAndSaveErrors) {
    ConfigFile cfg;
    EXPECT_EQ(cfg.load("user://does_not_exist.cfg"), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(cfg.load("user://"), ERR_FILE_CANT_OPEN);  // a folder
    // Mode 0000 takes away every right to read, which gives a file that exists but can't be
    // opened.
    ASSERT_EQ(FileAccess::write_file_atomic("user://unreadable.cfg", String("[a]\nk=1\n"), 0000), OK);
    // Root reads files whatever their mode, so the check would fail in a run as root.
    if (::geteuid() != 0) {
        EXPECT_EQ(cfg.load("user://unreadable.cfg"), ERR_FILE_CANT_OPEN);
    }
    // Saving does not create missing folders.
    EXPECT_NE(cfg.save("user://no/such/folder/x.cfg"), OK);

    cfg.set_value("user", "secret", "s");
    ASSERT_EQ(cfg.save("user://private.cfg", 0600), OK);
    struct stat st{};
    ASSERT_EQ(::stat(Paths::globalize("user://private.cfg").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace mx
