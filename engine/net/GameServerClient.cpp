// The game-server client over JSON lines; see GameServerClient.h.
#include "engine/net/GameServerClient.h"

#include <chrono>

#include "engine/core/Json.h"
#include "engine/core/Print.h"

namespace mx {

namespace {
// A server's silence is measured in real time, whatever clock the tree runs on.
int64_t real_msecs() {
    // steady_clock does not jump when the system time is set. Its starting point is arbitrary, so
    // these values mean something only against each other, as deadlines.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

MX_REGISTER_CLASS(GameServerClient)
MX_REGISTER_CLASS(GameServerClientTCP)

void GameServerClient::_bind(ClassBinder<GameServerClient>& b) {
    b.property("initialised", &GameServerClient::initialised);
    b.signal("answered", {"request_id", "answer"});
}

void GameServerClientTCP::_bind(ClassBinder<GameServerClientTCP>& b) {
    b.property("answer_timeout_ms", &GameServerClientTCP::answer_timeout_ms);
    b.process(&GameServerClientTCP::_process);
}

// Only stores the settings; the TCP client connects on its first request. The owner is held
// weakly, so this node does not keep it alive.
void GameServerClient::initialise(Object* owner, const String& key, const String& host, int port) {
    owner_ = owner;
    key_ = key;
    host_ = host;
    port_ = port;
    initialised = true;
}

void GameServerClient::notify_owner(const String& method, const Array& args) {
    // The owner may be gone by now, and it need not have every handler: a missing one is skipped.
    Object* o = owner_.get();
    if (o && o->has_method(method)) o->callv(method, args);
}

// ---- requests -------------------------------------------------------------------------

int64_t GameServerClientTCP::request(Dictionary call) {
    const int64_t rid = next_rid_++;
    const String op = call["op"].to_string();
    // Entered before anything can fail, so that a failed connect or write still has an entry for
    // poll() to answer.
    open_[rid] = {op, real_msecs() + answer_timeout_ms};
    // The link is opened by the first request and opened again after it has failed or closed. The
    // buffer is emptied with it, so that half a line from the old stream is not joined to the
    // first line of the new one.
    if (!stream_ || stream_->get_status() == StreamPeer::STATUS_NONE || stream_->get_status() == StreamPeer::STATUS_ERROR) {
        stream_ = std::make_shared<StreamPeerTCP>();
        buffer_.clear();
        if (stream_->connect_to_host(host_, port_) != OK) {
            open_[rid].second = 0;  // answered on the next poll, after the caller waits
            return rid;
        }
    }
    call["rid"] = rid;
    // One message is one line, the same framing poll() splits on.
    const String line = JSON::print(call) + "\n";
    // A failed write is not told to the caller here: deadline 0 is already past, so the next
    // poll() answers it with CODE_NOT_RESPONDING.
    if (stream_->put_data(reinterpret_cast<const uint8_t*>(line.data()), int(line.size())) != OK) open_[rid].second = 0;
    return rid;
}

// Returns just the request id. answer() stores the user id when the reply is CODE_OK, so
// get_user_id() keeps its old value until then.
int64_t GameServerClientTCP::authenticate(const String& login, const String& password, bool create) {
    return request(Dictionary{{"op", "authenticate"}, {"key", key_}, {"login", login}, {"password", password}, {"create", create}});
}

int64_t GameServerClientTCP::register_account(const String& login, const String& password, bool create) {
    return request(Dictionary{{"op", "register"}, {"key", key_}, {"login", login}, {"password", password}, {"create", create}});
}

int64_t GameServerClientTCP::connect_realtime(const String& name, const Dictionary& user) {
    return request(Dictionary{{"op", "realtime"}, {"name", name}});
}

// Asks about the match without entering it: match_id_ is set by the answer to "join" alone.
int64_t GameServerClientTCP::get_main_match() { return request(Dictionary{{"op", "main_match"}}); }

int64_t GameServerClientTCP::join_match(const String& match_id) {
    return request(Dictionary{{"op", "join"}, {"match_id", match_id}});
}

int64_t GameServerClientTCP::list_matches() { return request(Dictionary{{"op", "list_matches"}}); }

int64_t GameServerClientTCP::create_match() { return request(Dictionary{{"op", "create_match"}}); }

// Carries no rid, so no "answered" signal follows. It needs a finished join and a live link, and
// opens none itself; true means the stream took the bytes, not that the server got them.
bool GameServerClientTCP::send_match_data(int op_code, const String& data) {
    if (match_id_.empty() || !stream_ || stream_->get_status() != StreamPeer::STATUS_CONNECTED) return false;
    const String line =
        JSON::print(Dictionary{{"op", "send"}, {"match_id", match_id_}, {"op_code", op_code}, {"data", data}}) + "\n";
    return stream_->put_data(reinterpret_cast<const uint8_t*>(line.data()), int(line.size())) == OK;
}

// ---- answers and notices ----------------------------------------------------------------

void GameServerClientTCP::answer(int64_t rid, const Dictionary& reply) {
    auto it = open_.find(rid);
    // An answer that comes after its request timed out finds no entry and is dropped, so a request
    // is answered once at most.
    if (it == open_.end()) return;
    // The operation is copied and the entry erased before any handler runs, since a handler may
    // send new requests and change open_.
    const String op = it->second.first;
    open_.erase(it);
    // A reply without a code counts as CODE_NOT_RESPONDING.
    const int code = int(reply.get("code", CODE_NOT_RESPONDING).to_int());
    if (code == CODE_OK) {
        if (op == "authenticate" || op == "register") user_id_ = reply.get("user_id", "").to_string();
        if (op == "join") match_id_ = reply.get("match_id", "").to_string();
        // The flag keeps a second "realtime" answer from announcing the connection again. The
        // owner hears _on_connected before "answered" is emitted.
        if (op == "realtime" && !realtime_) {
            realtime_ = true;
            notify_owner("_on_connected", {});
        }
    }
    Dictionary out = reply.duplicate();
    out["code"] = code;
    emit_signal("answered", rid, out);
}

void GameServerClientTCP::fail_all() {
    // The ids are gathered first because answer() erases from open_, which would break a loop
    // running over it.
    std::vector<int64_t> rids;
    for (const auto& e : open_) rids.push_back(e.first);
    for (int64_t rid : rids) answer(rid, Dictionary{{"code", CODE_NOT_RESPONDING}});
    if (stream_) stream_->disconnect_from_host();
    stream_.reset();
    buffer_.clear();
    match_id_.clear();
    if (realtime_) {
        // Cleared before the owner is told, so one connection gives one _on_disconnected.
        realtime_ = false;
        notify_owner("_on_disconnected", {});
    }
}

void GameServerClientTCP::on_line(const String& line) {
    JSONParseResult r = JSON::parse(line);
    if (r.error != OK || !r.result.is_dictionary()) {
        print_line("GameServerClient: the server sent what is not a message; the link is dropped");
        fail_all();
        return;
    }
    const Dictionary d = r.result.to_dictionary();
    // A rid marks an answer; anything without one is read as a notice, and an unknown event is
    // ignored.
    if (d.has("rid")) {
        answer(d["rid"].to_int(), d);
        return;
    }
    const String event = d.get("event", "").to_string();
    if (event == "presence") {
        // The owner first gets the whole notice, then one call for each join, then one for each
        // leave.
        notify_owner("_on_player_presence", {d});
        for (const Variant& j : d.get("joins", Array()).to_array())
            notify_owner("_on_player_connected", {j.to_dictionary().get("user_id", "")});
        for (const Variant& l : d.get("leaves", Array()).to_array())
            notify_owner("_on_player_disconnected", {l.to_dictionary().get("user_id", "")});
    } else if (event == "match_data") {
        notify_owner("_on_data_received", {d});
    }
}

void GameServerClientTCP::_process(double) { poll(); }

void GameServerClientTCP::poll() {
    if (stream_) {
        const auto status = stream_->get_status();
        if (status == StreamPeer::STATUS_CONNECTED) {
            PackedByteArray bytes;
            if (stream_->get_available_bytes() > 0 && stream_->get_partial_data(stream_->get_available_bytes(), bytes) == OK)
                buffer_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            size_t nl;
            // A read may hold several lines or part of one; the unfinished tail waits in buffer_
            // for the next poll. The stream is tested again on each turn because on_line() may
            // drop the link, and the line is erased before on_line() runs because that call may
            // clear the buffer.
            while (stream_ && (nl = buffer_.find('\n')) != String::npos) {
                const String line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                on_line(line);
            }
            // Checked after the whole lines are taken out, so the limit of 1048576 bytes applies
            // to the unfinished line.
            if (buffer_.size() > MAX_LINE) {
                print_line("GameServerClient: a message longer than the limit; the link is dropped");
                fail_all();
            }
        } else if (status == StreamPeer::STATUS_ERROR || status == StreamPeer::STATUS_NONE) {
            fail_all();
        }
    }
    const int64_t now = real_msecs();
    // Runs after reading, so an answer already received wins over its deadline. Only overdue
    // requests fail and the link stays up: with the default 5000 ms, a request made at 12000 is
    // late from 17000 on.
    std::vector<int64_t> late;
    for (const auto& e : open_)
        if (now >= e.second.second) late.push_back(e.first);
    for (int64_t rid : late) answer(rid, Dictionary{{"code", CODE_NOT_RESPONDING}});
}

}  // namespace mx
