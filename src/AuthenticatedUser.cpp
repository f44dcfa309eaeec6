// The user record: state dictionary, encrypted JSON form and the game-server secret.
#include "src/AuthenticatedUser.h"

#include <openssl/rand.h>

#include "engine/core/Print.h"
#include "engine/io/FileAccess.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_jsonParser.h"

using mx::Dictionary;
using mx::String;
using mx::Variant;

// Keeps a user's record as plain members and mirrors it in data_dict, the form that is shared,
// saved and uploaded. One table, kFields, drives the binding, get_state and set_state, so the
// three agree on the field names. Saving runs get_state, drops the hand-over key, turns the
// dictionary into JSON and encrypts it through global_var; loading runs the same path backwards
// and ends in set_state. The two installation secrets stay outside this path: kept_secret reads or
// makes each in its own file, and getGameServerPassword also holds its result in memory.
MX_REGISTER_CLASS(AuthenticatedUser)

namespace {

using mx::print_line;

// Field name and member, in the order of the state dictionary.
struct Field {
    const char* name;
    Variant AuthenticatedUser::*member;
};
// A row added here is at once a bound property, a state key and part of the JSON text; after a
// rename, text saved under the old name no longer fills the member.
const Field kFields[] = {
    {"userId", &AuthenticatedUser::userId},
    {"userIdDB", &AuthenticatedUser::userIdDB},
    {"userLogin", &AuthenticatedUser::userLogin},
    {"userCharImage", &AuthenticatedUser::userCharImage},
    {"userGamePlayerName", &AuthenticatedUser::userGamePlayerName},
    {"userGamePlayerImage", &AuthenticatedUser::userGamePlayerImage},
    {"userLastDateAccess", &AuthenticatedUser::userLastDateAccess},
    {"money", &AuthenticatedUser::money},
    {"experience", &AuthenticatedUser::experience},
    {"points", &AuthenticatedUser::points},
    {"ranking", &AuthenticatedUser::ranking},
    {"gameCompleted", &AuthenticatedUser::gameCompleted},
    {"gameLost", &AuthenticatedUser::gameLost},
    {"gameRecords", &AuthenticatedUser::gameRecords},
    {"friendsNum", &AuthenticatedUser::friendsNum},
};

bool is_secret_key(const Variant& key) { return key.get_type() == Variant::STRING && String(key) == AuthenticatedUser::USER_PWD_KEY; }

}  // namespace

void AuthenticatedUser::_bind(mx::ClassBinder<AuthenticatedUser>& b) {
    for (const Field& f : kFields) b.property(f.name, f.member);
    b.property("type", &AuthenticatedUser::type);
    b.property("data_dict", &AuthenticatedUser::data_dict);
    b.property("data_dict_lastHash", &AuthenticatedUser::data_dict_lastHash);
    b.property("userGamePlayerImageObj", &AuthenticatedUser::userGamePlayerImageObj);
    b.property("USER_GAMES_COMPLETED", &AuthenticatedUser::USER_GAMES_COMPLETED);
    b.property("USER_FRIENDS", &AuthenticatedUser::USER_FRIENDS);
    b.method("get_state", &AuthenticatedUser::get_state);
    b.method("set_state", &AuthenticatedUser::set_state);
    b.method("toJsonString", &AuthenticatedUser::toJsonString);
    b.method("set_stateJsonString", &AuthenticatedUser::set_stateJsonString);
    b.method("toString", &AuthenticatedUser::toString);
    b.method("getFriends", &AuthenticatedUser::getFriends);
    b.method("spriteIsDead", &AuthenticatedUser::spriteIsDead);
    b.method("getGameServerPassword", &AuthenticatedUser::getGameServerPassword);
    b.method("hasGameServerPassword", &AuthenticatedUser::hasGameServerPassword);
    b.ready(&AuthenticatedUser::_ready);
}

void AuthenticatedUser::_ready() {
    // Starting afresh drops extra keys left by an earlier set_state; field values survive because
    // get_state fills them in again from the members.
    data_dict = Dictionary();
    data_dict["filename"] = get_filename();
    data_dict["name"] = get_name();
    data_dict["type"] = type;
    data_dict["parent"] = Variant();
    if (global_var* gv = get_global_var()) {
        gv->sharedMemoryDictionary["AUTHENTICATEDUSER"] = data_dict;
        get_state();
        if (mx::Node* session = gv->gameSession.get()) {
            Variant listeners = session->get("spriteDeadListeners");
            if (listeners.get_type() == Variant::ARRAY) {
                mx::Array list = listeners.to_array();
                if (!list.has(Variant(this))) list.push_back(Variant(this));
            }
        }
        return;
    }
    get_state();
}

Dictionary AuthenticatedUser::get_state() {
    data_dict["name"] = get_name();
    for (const Field& f : kFields) data_dict[f.name] = this->*f.member;
    return data_dict;
}

void AuthenticatedUser::set_state(const Dictionary& data) {
    for (const auto& e : data) {
        if (is_secret_key(e.first)) continue;
        data_dict[e.first] = e.second;
    }
    // Read from data_dict rather than from data, so a field absent from data takes the value the
    // dictionary already held.
    for (const Field& f : kFields)
        if (const Variant* v = data_dict.getptr(f.name)) this->*f.member = *v;
    // Puts the node's own name back: an incoming "name" gets into data_dict above but does not
    // rename the node. The hash must come after this step to describe the final content.
    get_state();
    data_dict_lastHash = int64_t(data_dict.hash());
}

String AuthenticatedUser::toJsonString() {
    get_state();
    Dictionary out = data_dict;
    // The hand-over key may sit in data_dict for a moment; it never leaves in the text.
    if (out.has(USER_PWD_KEY)) {
        out = data_dict.duplicate();
        out.erase(USER_PWD_KEY);
    }
    String json = jsonParser()->dictionary_2_json(out, "");
    global_var* gv = get_global_var();
    return gv ? gv->encryptBase64(json) : String();
}

void AuthenticatedUser::set_stateJsonString(const String& text) {
    global_var* gv = get_global_var();
    Variant parsed;
    if (gv) {
        String json = gv->decryptBase64(text);
        if (!json.empty()) parsed = jsonParser()->jsonStr_2_dictionary(json);
    }
    // parsed stays nil without global_var or when decryption gives no text, so this one test
    // catches those cases and JSON that is not an object, and the record keeps its old state.
    if (parsed.get_type() != Variant::DICTIONARY) {
        print_line("ERROR decrypting json string for authenticated user");
        return;
    }
    set_state(parsed.to_dictionary());
}

String AuthenticatedUser::toString() const { return "AuthenticatedUser:" + String(userId); }

bool AuthenticatedUser::hasGameServerPassword() const {
    return !game_server_password_.empty() || mx::FileAccess::file_exists(GAME_SERVER_SECRET_FILE);
}

String AuthenticatedUser::getGameServerPassword() {
    // An empty result, from a failed random source, is not held as final: the next call tries
    // again.
    if (game_server_password_.empty()) game_server_password_ = kept_secret(GAME_SERVER_SECRET_FILE);
    return game_server_password_;
}

String AuthenticatedUser::getSharedScenarioSecret() { return kept_secret(SHARED_SCENARIO_SECRET_FILE); }

String AuthenticatedUser::kept_secret(const String& file) {
    String stored = mx::FileAccess::get_file_as_string(file);
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
    // An empty or shorter text counts as no secret, and a new one is made below.
    if (stored.size() >= 16) return stored;
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    String secret;
    // One buffer nearly always does: about 31 of 32 bytes pass the limit and 24 are needed. Byte
    // 200 gives 200 % 62 = 14, the letter O.
    while (secret.size() < 24) {
        unsigned char buf[32];
        // No other source is tried: callers get an empty string and the file is left as it was.
        if (RAND_bytes(buf, sizeof buf) != 1) return "";
        // 62 * 4 = 248: bytes from 248 up are dropped so every character is equally likely.
        for (unsigned char c : buf)
            if (c < 248 && secret.size() < 24) secret += alphabet[c % 62];
    }
    mx::FileAccess::write_file_atomic(file, secret, 0600);
    return secret;
}
