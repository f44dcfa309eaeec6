// global_var: the cipher, start-up facts, the shared-memory caches and the settings file.
#include "src/global_var.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "engine/io/ConfigFile.h"
#include "engine/io/FileAccess.h"
#include "engine/io/OS.h"
#include "engine/io/Paths.h"
#include "engine/scene/SceneTree.h"
#include "src/AuthenticatedUser.h"
#include "src/lib/Lib_aes.h"
#include "tests/support/TestEnv.h"

using mx::Array;
using mx::Dictionary;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

namespace {

// Takes two digits at a time, so "0102" gives the bytes 1 and 2; the bound i + 1 < h.size() drops
// an odd last digit instead of reading past the end.
PackedByteArray hex(const std::string& h) {
    PackedByteArray out;
    for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(uint8_t(std::stoi(h.substr(i, 2), nullptr, 16)));
    return out;
}

using mx::test::read_file;
using mx::test::write_file;

// A global_var outside any tree, with the test key "0123...cdef" and IV "abcdef9876543210".
std::unique_ptr<global_var> cipher_var() {
    // AppRun sets off the settings load by adding its global_var to a tree. Nothing does so here,
    // so the key file below has to be loaded by hand before any encrypt or decrypt call.
    auto gv = std::make_unique<global_var>();
    std::string dir = mx::test::make_temp_dir("cipher");
    std::string cfg = write_file(dir + "/enc.cfg",
                                 "[encryption]\nkey=\"0123456789abcdef0123456789abcdef\"\niv=\"abcdef9876543210\"\n");
    // EXPECT and not ASSERT, because ASSERT_TRUE expands to a bare return and does not compile in
    // a function that returns a value. After a failed load the object is still handed back and the
    // caller's comparisons fail.
    EXPECT_TRUE(gv->load_encryption_settings(cfg));
    return gv;
}

// Checks the block cipher, the padding and base64 each on its own, without a global_var. When the
// known answers of the global_var tests fail and these pass, the fault lies in how the text is
// passed through the cipher.
TEST(Lib_aes, KnownAnswerPaddingAndBase64) {
    Lib_aes aes;
    // AES-256-CBC, two blocks of the published CBC example vectors.
    PackedByteArray key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    PackedByteArray iv = hex("000102030405060708090a0b0c0d0e0f");
    PackedByteArray plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    PackedByteArray cipher = hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");
    // Both sides are 32 bytes: encrypt_cbc adds no padding, so callers must pad first. Two blocks
    // matter because the first is chained to the IV and only the second to the cipher block before
    // it; an error in that step would not show with a single block.
    EXPECT_EQ(aes.encrypt_cbc(plain, key, iv), cipher);
    EXPECT_EQ(aes.decrypt_cbc(cipher, key, iv), plain);
    // Bad key, IV or buffer size: nothing.
    EXPECT_TRUE(aes.encrypt_cbc(plain, hex("00"), iv).empty());
    EXPECT_TRUE(aes.encrypt_cbc(plain, key, hex("0001")).empty());
    // Two bytes do not fill a block of 16, and encrypt_cbc refuses them where it might have padded
    // them.
    EXPECT_TRUE(aes.encrypt_cbc(hex("0102"), key, iv).empty());

    // Padding always adds 1 to 16 bytes. A length of 15 gets one byte of value 1, and a length of
    // 16 gets a whole further block of sixteen 16s, since otherwise unpad would take the last data
    // byte for a count.
    struct PadCase {
        size_t len, padded;
    } pads[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}};
    for (const auto& c : pads) {
        PackedByteArray p = aes.pad(PackedByteArray(c.len, 'a'), 16);
        // Has to stop the test on a mismatch, because back() on an empty array is undefined.
        ASSERT_EQ(p.size(), c.padded) << c.len;
        EXPECT_EQ(p.back(), uint8_t(c.padded - c.len));
        EXPECT_EQ(aes.unpad(p, 16), PackedByteArray(c.len, 'a'));
    }
    // The count byte decides alone; a count of 0 or beyond the block is refused.
    EXPECT_EQ(aes.unpad(hex("41424302"), 16), hex("4142"));
    // pad never writes a count of 0, so such a last byte cannot come from padded data.
    EXPECT_TRUE(aes.unpad(hex("414200"), 16).empty());
    // The length of 32 is a whole number of blocks, yet the count 17 asks for more than one block
    // to be removed, so the whole buffer is refused.
    EXPECT_TRUE(aes.unpad(PackedByteArray(32, 17), 16).empty());

    // One, two and three input bytes give two, one and no "=" signs. The bytes fb ff are there for
    // "+" and "/", the two symbols in which base64 alphabets differ.
    struct B64Case {
        const char* hexbytes;
        const char* text;
    } b64[] = {{"", ""}, {"66", "Zg=="}, {"666f", "Zm8="}, {"666f6f", "Zm9v"}, {"fbff", "+/8="}};
    for (const auto& c : b64) {
        EXPECT_EQ(Lib_aes::base64_encode(hex(c.hexbytes)), c.text);
        // Starts at the opposite of the expected value, here and in the loop below, so the check
        // passes only if base64_decode really writes the flag. The flag is needed because empty
        // text and damaged text both decode to an empty array.
        bool ok = false;
        EXPECT_EQ(Lib_aes::base64_decode(c.text, &ok), hex(c.hexbytes));
        EXPECT_TRUE(ok) << c.text;
    }
    // In order: one "=" too few, a single symbol that carries only 6 bits, data after the padding,
    // a symbol outside the alphabet, and padding at the front.
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9*", "=Zm9"}) {
        bool ok = true;
        EXPECT_TRUE(Lib_aes::base64_decode(bad, &ok).empty()) << bad;
        EXPECT_FALSE(ok) << bad;
    }
}

// Key and IV are fixed, so the same text always gives the same cipher text and can be compared
// with a stored one. A change to the padding, the text encoding or the use of the IV breaks these
// answers, and with them the reading of records saved earlier.
TEST(global_var, CipherKnownAnswersAndRoundTrips) {
    auto gv = cipher_var();
    // Expected texts made with an independent AES-256-CBC tool and the same key and IV.
    struct Case {
        const char* plain;
        const char* base64;
    } cases[] = {
        {"", "eMLMKwWRGewiFRmnqG3ddw=="},  // one whole block of padding, 24 characters
        {"Motorix", "Jc3kZ51y5IlbOXxF6PRO4Q=="},
        {"0123456789ABCDEF", "yrGtRVxQSazlNkQIRlcYlYWX6YWmjH8c07uuTvl9aK4="},  // 32 bytes, 44 characters
        {"{\"userId\":\"abc\"}", "D0LkFYeZAnYnxkhSk7xZCkrOq3ferTDNo6RxwkMzBqM="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gv->encryptBase64(c.plain), c.base64) << c.plain;
        EXPECT_EQ(gv->decryptBase64(c.base64), c.plain);
        // The raw form has no outside answer to match, so only the round trip is checked.
        EXPECT_EQ(gv->decrypt(gv->encrypt(c.plain)), c.plain);
    }
    // Characters beyond ASCII travel as their UTF-8 bytes.
    EXPECT_EQ(gv->decryptBase64(gv->encryptBase64("Città €")), "Città €");
    // The decrypted text ends at the first zero byte.
    EXPECT_EQ(gv->decryptBase64(gv->encryptBase64(String("ab\0cd", 5))), "ab");
    // The raw form keeps every byte, zero included, as one character each.
    String raw = gv->encrypt("some text of several blocks, 0123456789");
    // The text has 39 characters and pads to 48 bytes. size() counts UTF-8 bytes, and a cipher
    // byte of 0x80 or more takes two of them as a character, which is why the total comes out
    // above 48.
    EXPECT_EQ(raw.size() > 48, true);
    EXPECT_EQ(gv->decrypt(raw), "some text of several blocks, 0123456789");
    // Damaged inputs decrypt to the empty text, never a crash.
    for (const char* bad : {"", "not base64!", "Zm9v", "eMLMKwWRGewiFRmnqG3ddw", "AAAAAAAAAAAAAAAAAAAAAA=="})
        EXPECT_EQ(gv->decryptBase64(bad), "") << bad;
    // The euro sign is U+20AC, beyond 0xFF, so it cannot stand for one cipher byte and the input
    // is refused.
    EXPECT_EQ(gv->decrypt("\xE2\x82\xAC"), "");
}

// The order of the loads matters. A good load comes first, so the empty result at the end shows
// that a failed load also drops the key that was in use, rather than going on with it.
TEST(global_var, CipherSettingsComeFromTheDataFile) {
    global_var gv;
    // The installed file holds a key and an IV of the right lengths.
    EXPECT_TRUE(gv.load_encryption_settings());
    EXPECT_EQ(gv.encryption_key.size(), 32u);
    EXPECT_EQ(gv.encryption_iv.size(), 16u);
    EXPECT_EQ(gv.decryptBase64(gv.encryptBase64("x")), "x");

    std::string dir = mx::test::make_temp_dir("enc");
    // The key has 12 characters in place of 32 while the IV has the proper 16, so the key alone
    // causes the refusal. Its wording is easy to search for in the output.
    std::string shortkey = write_file(dir + "/short.cfg", "[encryption]\nkey=\"SECRETSECRET\"\niv=\"abcdef9876543210\"\n");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(gv.load_encryption_settings(shortkey));
    EXPECT_FALSE(gv.load_encryption_settings(dir + "/missing.cfg"));
    // The two streams are joined so that the checks below hold whichever of them carries the
    // message.
    std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("short.cfg"), std::string::npos) << out;
    EXPECT_EQ(out.find("SECRET"), std::string::npos) << "the key must never be printed";
    EXPECT_EQ(out.find("abcdef9876543210"), std::string::npos);
    EXPECT_EQ(gv.encryptBase64("x"), "");  // the cipher is off, nothing travels in clear
}

TEST(global_var, TitleKeynameAndDeviceType) {
    global_var gv;
    struct Case {
        const char* title;
        const char* keyname;
    } cases[] = {{"War - Game 2", "WarGame2"}, {"Motorix", "Motorix"}, {"  --", ""}, {"Città-Nova", "CittàNova"}};
    for (const auto& c : cases) {
        // One call sets both members. The key name loses spaces and hyphens, so "War - Game 2"
        // becomes "WarGame2" and a title of nothing else becomes empty, but letters beyond ASCII
        // stay.
        gv.setApplicationTitle(c.title);
        EXPECT_EQ(gv.APPLICATION_TITLE, c.title);
        EXPECT_EQ(gv.APPLICATION_TITLE_KEYNAME, c.keyname);
    }
    for (auto [os, type] : {std::pair{"iOS", "Mobile"}, {"Android", "Mobile"}, {"X11", "Desktop"}, {"Linux", "Desktop"}}) {
        global_var g;
        // Overwrites the name of the machine the test runs on, so update_os_type is judged by the
        // table alone.
        g.OS_NAME = os;
        g.update_os_type();
        EXPECT_EQ(g.OS_TYPE, type) << os;
    }
    // Members and constants are reachable by name.
    EXPECT_EQ(gv.get("GAME_PAUSE"), Variant(true));
    EXPECT_EQ(gv.get("Integer_MAX_VALUE"), Variant(64000));
    EXPECT_EQ(gv.get("INPUT_ACTION_TYPETARGET_TILE"), Variant("TILE"));
    EXPECT_EQ(gv.get("CONFIGFILE_SAVE_PATH"), Variant("user://config.cfg"));
    EXPECT_EQ(gv.get("gameSession_initDate"), Variant("20180101"));
    EXPECT_EQ(gv.get("OS_MOBILE_ARRAY"), Variant(Array{"Android", "BlackBerry 10", "iOS"}));
    // Writes by name, and the next line reads the C++ member directly, which shows that the value
    // reached the field itself.
    EXPECT_TRUE(gv.set("uxModalMode", true));
    EXPECT_TRUE(gv.uxModalMode);
}

// Goes through the caches for scene templates, script classes and engines on one global_var. The
// later template checks build on what the earlier calls left in sharedMemoryDictionary, so their
// order counts.
TEST(global_var, SharedMemoryCaches) {
    global_var gv;
    std::string dir = mx::test::make_temp_dir("tmpl");
    write_file(dir + "/Record.scene", "[node name=\"Record\" class=\"AuthenticatedUser\"]\n");
    // No ".scene" at the end: the lookup supplies it, and the cache keys checked below are built
    // from this shorter path.
    String path = dir + "/Record";

    Variant a = gv.getClassTemplateFromShareMem(path);
    auto* rec = dynamic_cast<AuthenticatedUser*>(a.to_object());
    ASSERT_NE(rec, nullptr);
    EXPECT_FALSE(rec->is_inside_tree());
    // Changes the member only. data_dict gets the 7 when the second fetch below runs get_state, so
    // a reader of data_dict sees old values until then.
    rec->money = 7;
    Variant b = gv.getClassTemplateFromShareMem(path);
    EXPECT_EQ(b.to_object(), rec);                              // one instance per path
    EXPECT_EQ(rec->data_dict.get("money"), Variant(7));          // its get_state ran again
    Dictionary classes = gv.sharedMemoryDictionary["CACHE_CLASSPATH_OBJ"].to_dictionary();
    EXPECT_TRUE(classes.has(path));
    EXPECT_TRUE(classes.has(path + "_Instance"));

    // A path that does not load: the message on every call, an empty cache entry.
    for (int i = 0; i < 2; ++i) {
        // Two rounds, because the first leaves a nil entry in the cache; the second shows that
        // this entry is not taken for a hit that would silence the message.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(gv.getClassTemplateFromShareMem("scenes/Nope/Missing").is_nil());
        std::string out = testing::internal::GetCapturedStdout();
        // Fetched although the text is not used: googletest allows one capture per stream at a
        // time, so the next CaptureStderr would abort if this one were still open.
        testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find("getClassTemplateFromShareMem can not load scenes/Nope/Missing"), std::string::npos);
    }
    classes = gv.sharedMemoryDictionary["CACHE_CLASSPATH_OBJ"].to_dictionary();
    EXPECT_TRUE(classes.has("scenes/Nope/Missing"));
    // Read together with has() above, this tells a stored nil from a key that was never stored.
    EXPECT_TRUE(classes["scenes/Nope/Missing"].is_nil());

    // A script path names a registered class; `new` makes an instance.
    Variant script = gv.getClassFromShareMem("src/AuthenticatedUser");
    ASSERT_NE(script.to_object(), nullptr);
    EXPECT_EQ(gv.getClassFromShareMem("src/AuthenticatedUser").to_object(), script.to_object());
    mx::Object* made = script.to_object()->call("new").to_object();
    ASSERT_NE(dynamic_cast<AuthenticatedUser*>(made), nullptr);
    // This instance was put in no tree, so whoever called `new` has to free it. The Lib_aes below
    // needs no such call.
    made->free();
    // The cipher service by its script path: an object held by the value.
    Variant aes = gv.getClassFromShareMem(global_var::ENCRYPTION_LIB).to_object()->call("new");
    ASSERT_NE(dynamic_cast<Lib_aes*>(aes.to_object()), nullptr);
    // The result is filled up to 16 digits: 255 is ff, with fourteen zeros before it.
    EXPECT_EQ(aes.to_object()->call("int_to_hex", 255), Variant("00000000000000ff"));

    // Engines by key: created on first use, replaced by a later store.
    EXPECT_TRUE(gv.getEngineFromShareMem("res://data.csv").is_nil());
    gv.setEngineInShareMem("Infantry", 1);
    gv.setEngineInShareMem("Infantry", 2);
    EXPECT_EQ(gv.getEngineFromShareMem("Infantry"), Variant(2));
}

// ---- settings file ---------------------------------------------------------------------

// The settings tests move the user directory; the fixture puts it back.
class global_varSettings : public testing::Test {
    // A member of the fixture, so it is destroyed after each test even when an ASSERT leaves the
    // test early. AppRun does not put the user directory back itself.
    mx::test::PathsGuard paths_;
};

// One run of the application state: a tree with global_var entering it in `user_dir`.
struct AppRun {
    // The directory and the device id must be set before add_child, since entering the tree
    // already loads the settings and, on a first run, writes them.
    explicit AppRun(const std::string& user_dir, const std::string& device = "device-A") {
        mx::Paths::set_user_dir(user_dir);
        mx::OS::set_unique_id_override(device);
        tree = std::make_unique<mx::SceneTree>();
        // A plain pointer that AppRun never deletes; use it only while `tree` is alive.
        gv = new global_var();
        gv->set_name("global_var");
        testing::internal::CaptureStdout();
        // Only this call is captured, so `output` holds the start-up messages and nothing printed
        // later. Tests that load or save again start a capture of their own.
        tree->get_root()->add_child(gv);
        output = testing::internal::GetCapturedStdout();
    }
    // The body runs before the members are destroyed, so the override is already cleared while the
    // tree is taken down.
    ~AppRun() { mx::OS::set_unique_id_override(""); }
    std::unique_ptr<mx::SceneTree> tree;
    global_var* gv = nullptr;
    std::string output;
};

// Reads the file afresh from disk, so the checks see what was really written and not the
// dictionary that global_var keeps in memory.
mx::ConfigFile read_config(const std::string& dir) {
    mx::ConfigFile cf;
    EXPECT_EQ(cf.load(dir + "/config.cfg"), mx::OK);
    return cf;
}

// The new directory has no config.cfg, so entering the tree takes the path that writes the
// defaults. The test then looks at the file, its permissions and the user record left in memory.
TEST_F(global_varSettings, FirstRunWritesEverySectionAndKey) {
    std::string dir = mx::test::make_temp_dir("first");
    AppRun run(dir);
    EXPECT_NE(run.output.find("load_settings() start"), std::string::npos);
    EXPECT_NE(run.output.find("does not exists: Creating default settings file."), std::string::npos) << run.output;
    EXPECT_EQ(run.gv->USERABSOLUTEID_HW, "device-A");
    // A missing file switches auto-zoom off here. It stays on when OS_TYPE is "Mobile", and an
    // unreadable file does not change it; later tests check both cases.
    EXPECT_FALSE(run.gv->VIDEO_AUTOZOOM);

    mx::ConfigFile cf = read_config(dir);
    // The types count as much as the names, because a later load gets back the type that was
    // stored. USERSCALEFACTOR, for one, is kept as text, whereas OS_DPI and Net_Port are integers.
    struct Key {
        const char* section;
        const char* key;
        Variant::Type type;
    } keys[] = {
        {"application", "APPLICATION_TITLE", Variant::STRING}, {"application", "APPLICATION_PACKAGENAME", Variant::STRING},
        {"application", "VERSION", Variant::STRING}, {"application", "VERSION_NEW_ONSITE", Variant::STRING},
        {"application", "VERSION_DATAFILE_ONSITE", Variant::STRING}, {"user", "USERABSOLUTEID", Variant::STRING},
        {"user", "USERNAMELABEL", Variant::STRING}, {"user", "USERLASTDATEACCESS", Variant::STRING},
        {"user", "USERSCALEFACTOR", Variant::STRING}, {"user", "SEND_STATS", Variant::BOOL},
        {"user", "USER_GAMES_UserStatListGroupByGameScenario", Variant::ARRAY},
        {"authenticatedUser", "USER_FRIENDS", Variant::ARRAY}, {"authenticatedUser", "USER_GAMES_COMPLETED", Variant::ARRAY},
        {"authenticatedUser", "JSON", Variant::STRING}, {"os", "OS_NAME", Variant::STRING},
        {"os", "OS_DEVICE", Variant::STRING}, {"os", "OS_RESOLUTION", Variant::STRING}, {"os", "OS_DPI", Variant::INT},
        {"os", "OS_LOCALE", Variant::STRING}, {"controller", "CONTROLLER_JOY", Variant::BOOL},
        {"video", "VIDEO_AUTOZOOM", Variant::BOOL}, {"video", "VIDEO_BLOOD", Variant::BOOL},
        {"video", "VIDEO_GRFX_USE_EFFECTS", Variant::BOOL}, {"audio", "AUDIO_BACKGROUND", Variant::BOOL},
        {"audio", "AUDIO_EVENTS", Variant::BOOL}, {"network", "Net_Proxy", Variant::BOOL},
        {"network", "Net_Server", Variant::STRING}, {"network", "Net_Port", Variant::INT},
        {"network", "Net_Login", Variant::STRING}, {"network", "Net_Pwd", Variant::STRING},
    };
    for (const auto& k : keys) {
        ASSERT_TRUE(cf.has_section_key(k.section, k.key)) << k.section << "/" << k.key;
        EXPECT_EQ(cf.get_value(k.section, k.key).get_type(), k.type) << k.section << "/" << k.key;
    }
    EXPECT_EQ(cf.get_value("video", "VIDEO_AUTOZOOM"), Variant(false));
    EXPECT_EQ(cf.get_value("user", "USERABSOLUTEID"), Variant("device-A"));
    EXPECT_EQ(cf.get_value("network", "Net_Port"), Variant(8080));
    EXPECT_EQ(cf.get_value("user", "USERLASTDATEACCESS").to_string().size(), 8u);

    // "JSON" is the user record, encrypted.
    String json = cf.get_value("authenticatedUser", "JSON").to_string();
    // Two checks are needed: this one shows that the id cannot be read in the file, the next that
    // the text is still the record and not just noise.
    EXPECT_EQ(json.find("device-A"), String::npos);
    EXPECT_NE(run.gv->decryptBase64(json).find("\"userId\":\"device-A\""), String::npos);

    // Written whole through a temporary file, readable by the user only.
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/config.cfg").c_str(), &st), 0);
    // The mask leaves out the file type bits of st_mode; 0600 is read and write for the owner and
    // nothing for anybody else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_TRUE(e.path().filename() == "config.cfg") << "left behind: " << e.path();

    // The record was made ready and published.
    AuthenticatedUser* user = run.gv->authenticatedUser;
    ASSERT_NE(user, nullptr);
    EXPECT_FALSE(user->is_inside_tree());
    EXPECT_TRUE(run.gv->sharedMemoryDictionary["AUTHENTICATEDUSER"].to_dictionary().same_as(user->data_dict));
    EXPECT_EQ(user->userGamePlayerImage, Variant("res://assets/images/UI/AuthenticateUser_Char.png"));
    EXPECT_EQ(run.gv->screenCenter, run.gv->deviceResolution / 2.0);
    EXPECT_EQ(run.gv->APPLICATION_TITLE, "Motorix");
}

// One run stores values, the file is then edited by hand, and three more runs load and save it
// under another device id. Repeating the cycle shows that nothing gets lost or altered bit by bit.
TEST_F(global_varSettings, LaterRunsKeepTheUserAndForeignSections) {
    std::string dir = mx::test::make_temp_dir("second");
    {
        // The inner block ends this run before the file is edited, so no live global_var overlaps
        // with the edits.
        AppRun first(dir, "device-A");
        // Reaches the disk only through save_settings, inside the encrypted "JSON" value.
        first.gv->authenticatedUser->money = 42;
        first.gv->USERNAMELABEL = "Ada";
        first.gv->set_setting("mqtt", "server", "127.0.0.1");
        first.gv->set_setting("mqtt", "port", 1883);
        testing::internal::CaptureStdout();
        first.gv->save_settings();
        testing::internal::GetCapturedStdout();
    }
    // Hand edits: another port, SEND_STATS gone, a foreign key in a known section.
    mx::ConfigFile cf = read_config(dir);
    cf.set_value("network", "Net_Port", 9999);
    cf.set_value("network", "email", "ada@example.org");
    // A nil value takes the key out of the file. The next load has to fall back to true, which the
    // loop checks.
    cf.set_value("user", "SEND_STATS", Variant());
    // A date in the past, so that it cannot be mixed up with the current one a save puts in.
    cf.set_value("user", "USERLASTDATEACCESS", "20200102");
    ASSERT_EQ(cf.save(dir + "/config.cfg"), mx::OK);

    for (int i = 0; i < 3; ++i) {
        AppRun again(dir, "device-B");  // the device now reports another id
        EXPECT_NE(again.output.find("load_settings() start"), std::string::npos);
        EXPECT_EQ(again.output.find("Creating default settings file."), std::string::npos) << again.output;
        // The stored id wins over the one the device reports, in the settings and in the record
        // alike. Otherwise a changed device id would turn a returning user into a new one.
        EXPECT_EQ(again.gv->USERABSOLUTEID_HW, "device-A");
        EXPECT_EQ(again.gv->authenticatedUser->userId, Variant("device-A"));
        // Set as the integer 42 and read back as 42.0, because the record travels as JSON, which
        // has a single number type.
        EXPECT_EQ(again.gv->authenticatedUser->money, Variant(42.0));
        EXPECT_EQ(again.gv->USERNAMELABEL, "Ada");
        EXPECT_TRUE(again.gv->SEND_STATS);
        EXPECT_EQ(again.gv->get_setting("mqtt", "port"), Variant(1883));
        // Holds in the first round only: the save further down replaces the date, so later rounds
        // load a newer one.
        if (i == 0) {
            EXPECT_EQ(again.gv->USERLASTDATEACCESS, "20200102");  // the stored date until a save
        }
        // A save by some other screen.
        testing::internal::CaptureStdout();
        again.gv->save_settings();
        testing::internal::GetCapturedStdout();
        EXPECT_NE(again.gv->USERLASTDATEACCESS, "20200102");
    }
    cf = read_config(dir);
    EXPECT_EQ(cf.get_value("mqtt", "server"), Variant("127.0.0.1"));
    EXPECT_EQ(cf.get_value("mqtt", "port"), Variant(1883));
    EXPECT_EQ(cf.get_value("network", "email"), Variant("ada@example.org"));
    // The hand edit to 9999 is gone, since a save writes its own value for the keys it knows. The
    // foreign key "email" in the same section survives, so a save merges into the file and does
    // not start from nothing.
    EXPECT_EQ(cf.get_value("network", "Net_Port"), Variant(8080));
    EXPECT_EQ(cf.get_value("user", "USERABSOLUTEID"), Variant("device-A"));
}

// An unreadable file, unlike a missing one, holds something worth keeping. It is put aside byte
// for byte before the defaults take its place, and no later failure may overwrite a copy kept
// earlier.
TEST_F(global_varSettings, UnreadableFileIsKeptAsBad) {
    std::string dir = mx::test::make_temp_dir("bad");
    std::string garbage = "[user\nUSERABSOLUTEID=\"unterminated\n\x01\x02\x03";
    write_file(dir + "/config.cfg", garbage);
    AppRun run(dir, "device-C");
    EXPECT_NE(run.output.find("Error loading the settings. Error code: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Creating default settings file."), std::string::npos);
    EXPECT_EQ(read_file(dir + "/config.cfg.bad"), garbage);
    mx::ConfigFile cf = read_config(dir);
    EXPECT_EQ(cf.get_value("user", "USERABSOLUTEID"), Variant("device-C"));
    EXPECT_EQ(cf.get_value("video", "VIDEO_AUTOZOOM"), Variant(true));  // auto-zoom left as it was
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/config.cfg.bad").c_str(), &st), 0);
    // Looks at the group and other bits only. The kept file can still hold the user's data, so it
    // must be as private as config.cfg.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run.gv->load_settings(), global_var::LOAD_SUCCESS);  // the new file reads
    testing::internal::GetCapturedStdout();

    // Later unreadable files take numbered names; the earlier ones stay as they were.
    for (int n = 1; n <= 2; ++n) {
        // config.cfg.bad is already taken by the first garbage, so round 1 ends up in
        // config.cfg.bad.1 and round 2 in config.cfg.bad.2. The text differs per round, which
        // would reveal a copy stored under the wrong number.
        std::string again = "[broken " + std::to_string(n) + "\n";
        write_file(dir + "/config.cfg", again);
        testing::internal::CaptureStdout();
        // The same code is returned when the file does not exist, so a caller cannot tell the two
        // cases apart by it; the message and the kept copy can.
        EXPECT_EQ(run.gv->load_settings(), global_var::LOAD_ERROR_COULDNT_OPEN);
        std::string out = testing::internal::GetCapturedStdout();
        std::string kept = "config.cfg.bad." + std::to_string(n);
        EXPECT_EQ(read_file(dir + "/" + kept), again);
        EXPECT_NE(out.find("The unreadable settings file is kept as "), std::string::npos) << out;
        // With the line break included, the name must end here, so "config.cfg.bad.1" is not
        // satisfied by a longer number such as 10.
        EXPECT_NE(out.find(kept + "\n"), std::string::npos) << out;
    }
    EXPECT_EQ(read_file(dir + "/config.cfg.bad"), garbage);
}

// The record cannot be decrypted, but the keys around it are fine. The load must go on past the
// damage and still take the id, the friends and the foreign section.
TEST_F(global_varSettings, DictionaryOperationsAndDamagedRecord) {
    std::string dir = mx::test::make_temp_dir("ops");
    write_file(dir + "/config.cfg",
               "[user]\nUSERABSOLUTEID=\"stored-id\"\nUSERNAMELABEL=\"\"\n"
               "[authenticatedUser]\nJSON=\"bm90IGEgcmVjb3Jk\"\nUSER_FRIENDS=[ [ \"f1\", \"3\" ] ]\n"
               "[bluetooth]\nServerMode=true\n");
    AppRun run(dir, "device-D");
    // The damaged record leaves the start-up values and says so once.
    size_t at = run.output.find("ERROR decrypting json string for authenticated user");
    EXPECT_NE(at, std::string::npos) << run.output;
    // Starts one past the first hit, so a second message anywhere later would be found.
    EXPECT_EQ(run.output.find("ERROR decrypting", at + 1), std::string::npos);
    EXPECT_EQ(run.gv->USERABSOLUTEID_HW, "stored-id");
    // Differs from USERABSOLUTEID_HW above: that one has its own key in the file, while userId is
    // part of the damaged record and so keeps the device's id. USER_FRIENDS is a separate key too
    // and is loaded.
    EXPECT_EQ(run.gv->authenticatedUser->userId, Variant("device-D"));
    EXPECT_EQ(run.gv->authenticatedUser->USER_FRIENDS, (Array{Array{"f1", "3"}}));

    global_var& gv = *run.gv;
    EXPECT_EQ(gv.get_setting("bluetooth", "ServerMode"), Variant(true));
    // A missing key or section gives the empty text and not nil, which a stored value may equal as
    // well. Use has_setting to learn whether an entry exists.
    EXPECT_EQ(gv.get_setting("bluetooth", "nothing"), Variant(""));
    EXPECT_EQ(gv.get_setting("nosection", "x"), Variant(""));
    EXPECT_EQ(gv.get_setting("user", "USERNAMELABEL"), Variant(""));
    EXPECT_FALSE(gv.has_setting("nosection", "x"));
    // Creates the section along with the key.
    gv.set_setting("nosection", "x", 5);
    EXPECT_TRUE(gv.has_setting("nosection", "x"));
    EXPECT_EQ(gv.get_setting("nosection", "x"), Variant(5));
    // set_setting changes only the dictionary until the next save.
    mx::ConfigFile before;
    before.load(dir + "/config.cfg");
    EXPECT_FALSE(before.has_section("nosection"));
    // By name, as the screens call them.
    EXPECT_EQ(gv.call("get_setting", "nosection", "x"), Variant(5));
}

TEST_F(global_varSettings, PhoneFirstRunAndCompletedGamesSources) {
    // A first run on a phone keeps auto-zoom on.
    mx::Paths::set_user_dir(mx::test::make_temp_dir("phone"));
    {
        // Used without a tree, so that OS_TYPE can be set before load_settings is called; adding
        // the object to a tree would run the load at once.
        global_var gv;
        gv.OS_TYPE = "Mobile";
        testing::internal::CaptureStdout();
        EXPECT_EQ(gv.load_settings(), global_var::LOAD_ERROR_COULDNT_OPEN);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(gv.VIDEO_AUTOZOOM);
        EXPECT_EQ(read_config(mx::Paths::get_user_dir()).get_value("video", "VIDEO_AUTOZOOM"), Variant(true));
    }
    // Completed games: the older "user" key is read; the "authenticatedUser" one wins.
    struct Case {
        // Row one has the older key only, row two has both, and row three has an empty list under
        // the newer key, which must stay an empty list. None of the files has USER_FRIENDS, so
        // that list has to come out empty too.
        const char* file;
        Array games;
    } cases[] = {
        {"[user]\nUSER_GAMES_COMPLETED=[ \"Old(Rome)\" ]\n", Array{"Old(Rome)"}},
        {"[user]\nUSER_GAMES_COMPLETED=[ \"Old(Rome)\" ]\n[authenticatedUser]\nUSER_GAMES_COMPLETED=[ \"New(Gaul) R\" ]\n",
         Array{"New(Gaul) R"}},
        {"[authenticatedUser]\nUSER_GAMES_COMPLETED=[ ]\n", Array{}},
    };
    for (const auto& c : cases) {
        std::string dir = mx::test::make_temp_dir("games");
        write_file(dir + "/config.cfg", c.file);
        AppRun run(dir);
        EXPECT_EQ(run.gv->authenticatedUser->USER_GAMES_COMPLETED, c.games) << c.file;
        EXPECT_EQ(run.gv->authenticatedUser->USER_FRIENDS, Array());
    }
}

}  // namespace
