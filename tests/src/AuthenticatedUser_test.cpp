// The user record: state dictionary, encrypted text form and the game-server secret.
#include "src/AuthenticatedUser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "src/global_var.h"
#include "tests/support/TestEnv.h"

using mx::Dictionary;
using mx::String;
using mx::Variant;

namespace {

struct AuthenticatedUserTest : testing::Test {
    mx::test::PathsGuard paths_;
    void SetUp() override {
        mx::Paths::set_user_dir(mx::test::make_temp_dir("user_record"));
        gv = std::make_unique<global_var>();  // the cipher of the installed settings
        ASSERT_TRUE(gv->load_encryption_settings());
        user = new AuthenticatedUser();
        user->set_name("AuthenticatedUser");
        user->run_ready();
    }
    void TearDown() override {
        user->free();
        gv.reset();
    }
    std::unique_ptr<global_var> gv;
    AuthenticatedUser* user = nullptr;
};

TEST_F(AuthenticatedUserTest, StateDictionaryOrderAndSharedCopy) {
    Dictionary d = user->get_state();
    const char* order[] = {"filename", "name", "type", "parent", "userId", "userIdDB", "userLogin", "userCharImage",
                           "userGamePlayerName", "userGamePlayerImage", "userLastDateAccess", "money", "experience",
                           "points", "ranking", "gameCompleted", "gameLost", "gameRecords", "friendsNum"};
    ASSERT_EQ(d.size(), int(std::size(order)));
    for (int i = 0; i < d.size(); ++i) EXPECT_EQ(d.entry_at(i).first, Variant(order[i])) << i;
    EXPECT_EQ(d["type"], Variant("AuthenticatedUser"));
    EXPECT_TRUE(d["userId"].is_nil());
    EXPECT_EQ(d["money"], Variant(0));
    // The published dictionary is the record's own and shows later changes.
    Dictionary shared = gv->sharedMemoryDictionary["AUTHENTICATEDUSER"].to_dictionary();
    EXPECT_TRUE(shared.same_as(user->data_dict));
    user->points = 12;
    user->get_state();
    EXPECT_EQ(shared["points"], Variant(12));
    EXPECT_EQ(user->toString(), "AuthenticatedUser:Null");  // the text form of null
    user->userId = "dev-1";
    EXPECT_EQ(user->toString(), "AuthenticatedUser:dev-1");
}

TEST_F(AuthenticatedUserTest, PartialSetStateAndHash) {
    user->userId = "dev-1";
    user->experience = 3;
    user->get_state();
    EXPECT_EQ(user->data_dict_lastHash, -1);
    user->experience = 99;  // not yet taken by get_state: set_state restores the stored 3
    user->set_state(Dictionary{{"money", 50}});
    EXPECT_EQ(user->money, Variant(50));
    EXPECT_EQ(user->userId, Variant("dev-1"));
    EXPECT_EQ(user->experience, Variant(3));
    EXPECT_EQ(user->data_dict_lastHash, int64_t(user->data_dict.hash()));
    // Foreign keys are merged in; the password key never is.
    user->set_state(Dictionary{{"extra", "x"}, {AuthenticatedUser::USER_PWD_KEY, "hunter2"}});
    EXPECT_EQ(user->data_dict["extra"], Variant("x"));
    EXPECT_FALSE(user->data_dict.has(AuthenticatedUser::USER_PWD_KEY));
}

TEST_F(AuthenticatedUserTest, EncryptedTextRoundTrip) {
    user->userId = "dev-1";
    user->userLogin = "Ada";
    user->userIdDB = "17";
    user->money = 1200;
    user->gameLost = 2;
    user->userGamePlayerImage = "res://assets/images/UI/AuthenticateUser_Char.png";
    String text = user->toJsonString();
    EXPECT_EQ(text.find("Ada"), String::npos);
    EXPECT_EQ(user->toJsonString(), text);  // the same record gives the same text

    AuthenticatedUser other;  // a friend's record: no ready step, empty dictionary
    other.set_stateJsonString(text);
    EXPECT_EQ(other.userId, Variant("dev-1"));
    EXPECT_EQ(other.userLogin, Variant("Ada"));
    EXPECT_EQ(other.userIdDB, Variant("17"));
    EXPECT_EQ(other.money, Variant(1200.0));
    EXPECT_EQ(other.money.get_type(), Variant::REAL);  // numbers come back as decimals
    EXPECT_EQ(other.gameLost, Variant(2.0));
    EXPECT_TRUE(other.userCharImage.is_nil());
    EXPECT_EQ(other.data_dict["type"], Variant("AuthenticatedUser"));

    // A damaged text: one error line, nothing changed.
    for (const char* bad : {"", "garbage", "bm90IGEgcmVjb3Jk", "eMLMKwWRGewiFRmnqG3ddw=="}) {
        testing::internal::CaptureStdout();
        other.set_stateJsonString(bad);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "ERROR decrypting json string for authenticated user\n") << bad;
        EXPECT_EQ(other.userLogin, Variant("Ada"));
    }
}

TEST_F(AuthenticatedUserTest, GameServerPasswordStaysApart) {
    EXPECT_FALSE(user->hasGameServerPassword());
    String pwd = user->getGameServerPassword();
    EXPECT_EQ(pwd.size(), 24u);
    EXPECT_EQ(user->getGameServerPassword(), pwd);
    // Kept for the installation, readable by the user only.
    AuthenticatedUser later;
    EXPECT_TRUE(later.hasGameServerPassword());
    EXPECT_EQ(later.getGameServerPassword(), pwd);
    struct stat st {};
    ASSERT_EQ(::stat(mx::Paths::globalize(AuthenticatedUser::GAME_SERVER_SECRET_FILE).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The hand-over puts it into data_dict for a moment: the uploaded text never holds it.
    user->data_dict[AuthenticatedUser::USER_PWD_KEY] = pwd;
    String text = user->toJsonString();
    EXPECT_EQ(gv->decryptBase64(text).find(pwd), String::npos);
    EXPECT_EQ(gv->decryptBase64(text).find("userPwd"), String::npos);
    EXPECT_EQ(user->data_dict[AuthenticatedUser::USER_PWD_KEY], Variant(pwd));  // the hand-over still sees it
    EXPECT_EQ(user->get_property_list().has("game_server_password_"), false);
}

}  // namespace
