// The game-server client: the account (log in, register), the realtime connection, the
// shared match and its data. Every call answers later, on the main loop, with the signal
// "answered"(request id, answer dictionary holding at least "code"); the owner given to
// initialise() hears the server's notices by name: _on_player_presence(presences),
// _on_data_received(match_state), _on_connected(), _on_disconnected(),
// _on_player_connected(id), _on_player_disconnected(id).
//
// GameServerClientTCP speaks to the server in JSON lines over TCP: requests
// {"rid", "op", ...}, answers {"rid", "code", ...}, notices {"event", ...}. A server that
// closes, sends what is not JSON, or does not answer within `answer_timeout_ms` (real
// time) answers every open request with CODE_NOT_RESPONDING.
#pragma once

#include <map>

#include "engine/net/StreamPeerTCP.h"
#include "engine/scene/Node.h"

namespace mx {

class GameServerClient : public Node {
    MX_CLASS(GameServerClient, Node)
public:
    static constexpr int CODE_OK = 0;
    static constexpr int CODE_NOT_RESPONDING = 8;
    static constexpr int CODE_UNAUTHORIZED = 401;
    static constexpr int CODE_NOT_FOUND = 404;
    // Match data operation codes: node states, node calls, and the client's own updates.
    static constexpr int OP_STATE_UPDATE = 0;
    static constexpr int OP_NODE_DATA = 1;
    static constexpr int OP_NODE_CALL = 2;

    bool initialised = false;

    virtual void initialise(Object* owner, const String& key, const String& host, int port);
    virtual int64_t authenticate(const String& login, const String& password, bool create) = 0;
    virtual int64_t register_account(const String& login, const String& password, bool create) = 0;
    virtual String get_user_id() const = 0;
    virtual int64_t connect_realtime(const String& name, const Dictionary& user) = 0;
    virtual int64_t get_main_match() = 0;
    virtual int64_t join_match(const String& match_id) = 0;
    virtual String get_match_id() const = 0;
    virtual int64_t list_matches() = 0;
    virtual int64_t create_match() = 0;
    // Match data to the current match; false when there is none.
    virtual bool send_match_data(int op_code, const String& data) = 0;

protected:
    WeakRef<Object> owner_;
    String key_, host_;
    int port_ = 0;
    void notify_owner(const String& method, const Array& args);
};

class GameServerClientTCP : public GameServerClient {
    MX_CLASS(GameServerClientTCP, GameServerClient)
public:
    int64_t answer_timeout_ms = 5000;
    static constexpr size_t MAX_LINE = 1 << 20;

    int64_t authenticate(const String& login, const String& password, bool create) override;
    int64_t register_account(const String& login, const String& password, bool create) override;
    String get_user_id() const override { return user_id_; }
    int64_t connect_realtime(const String& name, const Dictionary& user) override;
    int64_t get_main_match() override;
    int64_t join_match(const String& match_id) override;
    String get_match_id() const override { return match_id_; }
    int64_t list_matches() override;
    int64_t create_match() override;
    bool send_match_data(int op_code, const String& data) override;
    void poll();

private:
    void _process(double delta);
    int64_t request(Dictionary call);
    void answer(int64_t rid, const Dictionary& reply);
    void fail_all();
    void on_line(const String& line);

    Ref<StreamPeerTCP> stream_;
    String buffer_;
    int64_t next_rid_ = 1;
    std::map<int64_t, std::pair<String, int64_t>> open_;  // rid -> (op, deadline ms)
    String user_id_, match_id_;
    bool realtime_ = false;
};

}  // namespace mx
