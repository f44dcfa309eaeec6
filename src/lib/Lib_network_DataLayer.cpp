// The web service's data interface: request tokens, reply tables and the text escapes.
#include "src/lib/Lib_network_DataLayer.h"

#include <algorithm>
#include <array>

#include "engine/core/Json.h"
#include "engine/io/FileAccess.h"
#include "src/AuthenticatedUser.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_java.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

// Turns request texts into form posts on the inherited HTTP queue and cuts the reply bodies into
// tables. A caller runs init first, since that sets the address the data requests go to.
// getOperation wraps its values as JSON and goes on through getData, which encrypts the text with
// encodeToken; getDataFullColInfo posts its text URL-encoded only. The finished record comes back
// to the method named by the caller, which hands its response_body to parseData or
// parseDataFullColInfo, as getData_Handler does here. The escape functions serve prepareRequest,
// which builds statement texts before they are sent.
MX_REGISTER_CLASS(Lib_network_DataLayer)

Lib_network_DataLayer* get_network_DataLayer() {
    return dynamic_cast<Lib_network_DataLayer*>(get_singleton("network_DataLayer"));
}

void Lib_network_DataLayer::_bind(mx::ClassBinder<Lib_network_DataLayer>& b) {
    b.method("init", &Lib_network_DataLayer::init);
    b.method("getData", &Lib_network_DataLayer::getData);
    b.method("getDataFullColInfo", &Lib_network_DataLayer::getDataFullColInfo);
    b.method("getOperation", &Lib_network_DataLayer::getOperation);
    b.method("parseData", &Lib_network_DataLayer::parseData);
    b.method("parseDataFullColInfo", &Lib_network_DataLayer::parseDataFullColInfo);
    b.method("getData_Handler", &Lib_network_DataLayer::getData_Handler);
    b.method("testDataLayer", &Lib_network_DataLayer::testDataLayer);
    // Bound because getData reaches it by name through call_deferred.
    b.method("_report_unsent", &Lib_network_DataLayer::_report_unsent);
    // The static functions are bound through lambdas that take the argument list; a missing
    // argument counts as an empty text or an empty list.
    b.method_v("cleanStringSpecialChars", [](Lib_network_DataLayer&, const Array& a) {
        return Variant(cleanStringSpecialChars(mx::str(a.get(0, ""))));
    });
    b.method_v("restoreStringSpecialChars", [](Lib_network_DataLayer&, const Array& a) {
        return Variant(restoreStringSpecialChars(mx::str(a.get(0, ""))));
    });
    b.method_v("prepareRequest", [](Lib_network_DataLayer&, const Array& a) {
        return Variant(prepareRequest(mx::str(a.get(0, "")), a.get(1, Array()).to_array()));
    });
    b.method("encodeToken", &Lib_network_DataLayer::encodeToken);
    b.property("internetSite", &Lib_network_DataLayer::internetSite);
    b.property("internetSite_DB", &Lib_network_DataLayer::internetSite_DB);
    b.property("HTTPDB_STARTDB", &Lib_network_DataLayer::get_HTTPDB_STARTDB);
    b.property("HTTPDB_ENDDB", &Lib_network_DataLayer::get_HTTPDB_ENDDB);
    b.property("HTTPDB_ROWSEPARATOR", &Lib_network_DataLayer::get_HTTPDB_ROWSEPARATOR);
    b.property("HTTPDB_COLSEPARATOR", &Lib_network_DataLayer::get_HTTPDB_COLSEPARATOR);
    b.ready(&Lib_network_DataLayer::_ready);
}

void Lib_network_DataLayer::_ready() {
    // The default site is the configured one; requests need init() all the same.
    if (internetSite.empty())
        if (global_var* g = get_global_var()) internetSite = g->TECH_WEBSITE;
}

void Lib_network_DataLayer::init(const String& website) {
    internetSite = website;
    internetSite_DB = website + DB_INTERFACE_PATH;
}

// Base64's "+", "/" and "=" have other meanings in a form body ("+" reads as a blank), so they are
// swapped for characters Base64 does not use, which keeps the change reversible: "a+b/c=" becomes
// "a.b-c_". The result is empty without global_var or when the cipher gives nothing, and getData
// takes an empty token as the sign not to send.
String Lib_network_DataLayer::encodeToken(const String& text) const {
    global_var* g = get_global_var();
    if (!g) return "";
    String t = g->encryptBase64(text);
    for (char& c : t) {
        if (c == '+') c = '.';
        else if (c == '=') c = '_';
        else if (c == '/') c = '-';
    }
    return t;
}

Dictionary Lib_network_DataLayer::getData(const String& text, mx::Object* object, const Variant& method, const Array& args) {
    // No placeholder substitution: the token is sent as made.
    const String token = encodeToken(text);
    if (token.empty()) {
        // Every text, the empty one too, encrypts to at least one block: no token means no
        // valid key. A request the service cannot read is not sent; the caller hears of it
        // from the next frame, as of any failed request.
        print("getData: the cipher is off (no valid key file), request not sent");
        // The record is built with the same target and arguments as a queued one, so the caller's
        // method can read it like any other.
        Dictionary record = new_record(internetSite_DB, Variant(), Variant(), object, method, args);
        record["result_code"] = int64_t(RESULT_REQUEST_FAILED);
        // Deferred, so the caller already holds the returned record when its method runs.
        call_deferred("_report_unsent", record);
        return record;
    }
    // The token goes in without urlEncode, since encodeToken has already replaced the characters a
    // form would misread.
    return queue_page(internetSite_DB, "DATA=" + token + "&ENCRYPTED=1", object, method, args, false);
}

String Lib_network_DataLayer::operationRequest(const String& name, const Array& values, const String& user) {
    Dictionary request;
    request["operation"] = name;
    request["values"] = values;
    request["user"] = user;
    return mx::JSON::print(request);
}

Dictionary Lib_network_DataLayer::getOperation(const String& name, const Array& values, mx::Object* object,
                                               const Variant& method, const Array& args) {
    // Without a global_var or a signed-in user the request still goes out, with an empty user.
    global_var* g = get_global_var();
    const String user = g && g->authenticatedUser ? mx::str(g->authenticatedUser->userId) : String();
    return getData(operationRequest(name, values, user), object, method, args);
}

void Lib_network_DataLayer::_report_unsent(const Dictionary& record) { run_actions(record, false); }

Dictionary Lib_network_DataLayer::getDataFullColInfo(const String& table, const String& text, mx::Object* object,
                                                     const Variant& method, const Array& args) {
    // Both parts are URL-encoded, so a "&" or "=" inside them cannot start another form field.
    return queue_page(internetSite_DB, "TABLES=" + urlEncode(table) + "&DATA=" + urlEncode(text), object, method,
                      args, false);
}

// ---- replies ----------------------------------------------------------------------------

Variant Lib_network_DataLayer::parseData(const Variant& body_v) const {
    // Null stands for "no reply table at all": a body that is not text, or one without the opening
    // mark. An empty table means the service answered without rows, so callers must test for both.
    if (body_v.get_type() != Variant::STRING) return Variant();
    const String& body = body_v.to_string();
    size_t first = body.find(HTTPDB_STARTDB);
    if (first == String::npos) {
        printDebug("Problems occurred accessing database.\n" + body);
        return Variant();
    }
    size_t begin = first + HTTPDB_STARTDB.size();
    // The opening and closing marks are the same text, hence the search from the front for one and
    // from the back for the other. When only one mark came, both searches meet at the same place,
    // last equals first, and all text after the mark is taken.
    size_t last = body.rfind(HTTPDB_ENDDB);
    String inner = last > first ? body.substr(begin, last - begin) : body.substr(begin);
    if (inner.find(HTTPDB_ROWSEPARATOR) == String::npos) return Array();
    String trimmed = java()->trim(inner);
    Array table = textParser()->split2DAlsoBlankToken(trimmed, HTTPDB_ROWSEPARATOR, HTTPDB_COLSEPARATOR);
    if (table.size() > 0) {
        Array first_row = table[0].to_array();
        Array last_row = table[table.size() - 1].to_array();
        // Blank cells are kept by the split, so a closing row separator can leave a short row at
        // the end: in "a@#@b<BR>" the first row has two cells and the rest after the separator has
        // fewer, so it is dropped. Only the last row is tested; a short row further up stays.
        if (first_row.size() > last_row.size()) table.remove(table.size() - 1);
    }
    return table;
}

Variant Lib_network_DataLayer::parseDataFullColInfo(const Variant& body, Array queryInfoVector) const {
    if (body.is_nil()) return Variant();
    Variant parsed = parseData(body);
    if (parsed.is_nil()) return Variant();
    Array table = parsed.to_array();
    // Emptied only after the null checks, so a failed parse leaves the caller's list as it was.
    // The array is passed by value but shares its contents with the caller's, which is how the
    // rows get out.
    queryInfoVector.clear();
    // A table of one row gives one info row and an empty table.
    for (int i = 0; i < 2 && !table.empty(); ++i) queryInfoVector.push_back(table.pop_front());
    return table;
}

// ---- escapes ----------------------------------------------------------------------------

namespace {

struct Escape {
    const char* ch;
    const char* code;
};
// Each entry is one byte and a code of exactly four; cleanStringSpecialChars reads ch[0] and
// appends four bytes, so a new entry must keep both sizes.
const Escape kEscapes[] = {
    {"'", "@00@"}, {"\"", "@01@"}, {"\b", "@02@"}, {"\r", "@03@"},
    {"\t", "@04@"}, {"\\", "@05@"}, {"%", "@06@"}, {"_", "@07@"},
};

}  // namespace

String Lib_network_DataLayer::cleanStringSpecialChars(const String& text) {
    // One pass: the codes hold none of the escaped characters, so this equals replacing
    // each character in turn. Runs without one are copied whole.
    static const auto code_of = [] {
        // Indexed by byte value; the unsigned cast keeps bytes above 127 from giving a negative
        // index, and as they have no entry, multi-byte UTF-8 characters pass unchanged.
        std::array<const char*, 256> t{};
        for (const auto& e : kEscapes) t[static_cast<unsigned char>(e.ch[0])] = e.code;
        return t;
    }();
    String s;
    s.reserve(text.size() + text.size() / 8);
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* code = code_of[static_cast<unsigned char>(text[i])];
        if (!code) continue;
        // Copies the stretch since the last escaped character, then its code: "a_b'c" gives "a",
        // "@07@", "b", "@00@", and the closing append adds "c".
        s.append(text, run, i - run);
        s.append(code, 4);
        run = i + 1;
    }
    s.append(text, run, String::npos);
    return s;
}

String Lib_network_DataLayer::restoreStringSpecialChars(const String& text) {
    String s = text;
    // The characters put back are neither "@" nor digits, so one replacement cannot form a code
    // for a later one.
    for (const auto& e : kEscapes) s = Lib_java::replace_all(s, e.code, e.ch);
    return s;
}

// Walks the template once and never rescans what it has written, so a "%s" inside a value is not
// taken for a placeholder. "A=%s AND B=%d" with "x_y" and 12 gives "A='x@07@y' AND B=12".
String Lib_network_DataLayer::prepareRequest(const String& tpl, const Array& values) {
    String out;
    int next = 0;
    for (size_t i = 0; i < tpl.size(); ++i) {
        if (tpl[i] != '%' || i + 1 >= tpl.size()) {
            out += tpl[i];
            continue;
        }
        char k = tpl[i + 1];
        if (k == '%') {
            out += '%';
            ++i;
        } else if (k == 's' || k == 'l') {
            Variant v = next < values.size() ? values[next] : Variant(String());
            ++next;
            String t = v.get_type() == Variant::STRING ? v.to_string() : (v.is_nil() ? String() : mx::str(v));
            // The cipher reads the text up to its first zero byte: a zero inside a value
            // would cut the rest of the statement (its conditions) away.
            t.erase(std::remove(t.begin(), t.end(), '\0'), t.end());
            // The value's own "%" and "_" are escaped, so only the pattern's wildcards match.
            const String wild = k == 'l' ? "%" : "";
            // The wildcards are added after escaping, or they would be escaped themselves: "%l"
            // with "50%" gives '%50@06@%'.
            out += "'" + wild + cleanStringSpecialChars(t) + wild + "'";
            ++i;
        } else if (k == 'd') {
            Variant v = next < values.size() ? values[next] : Variant(int64_t(0));
            ++next;
            // Whatever the value is, only a whole number reaches the statement; null, lists and
            // dictionaries count as 0.
            int64_t n = v.get_type() == Variant::STRING ? Lib_java::text_to_int(v.to_string())
                        : v.is_num() || v.get_type() == Variant::BOOL ? v.to_int() : 0;
            out += std::to_string(n);
            ++i;
        } else {
            // An unknown letter takes no value. Only the "%" is written here and the next turn
            // copies the letter, so "%x" stays "%x".
            out += '%';
        }
    }
    return out;
}

// ---- the ready-made handler -------------------------------------------------------------

void Lib_network_DataLayer::getData_Handler(const Variant& parameters) {
    print("getData_Handler ----------------------");
    if (parameters.get_type() != Variant::ARRAY) {
        print("getData_Handler:parameters null!!!");
        return;
    }
    Array params = parameters.to_array();
    // The record comes last, behind the caller's own arguments: a request made with ["DATA"]
    // arrives as ["DATA", record]. Taking it off leaves the kind of reply at index 0.
    Dictionary request = params.pop_back().to_dictionary();
    const String id = request["id"].to_string();
    for (int i = 0; i < params.size(); ++i) print("getData_Handler(" + id + ") PARAM:" + mx::str(params[i]));
    const bool success = request["result_code"].is_num() && request["result_code"].to_int() == RESULT_SUCCESS;
    if (!success) {
        print("getData_Handler(" + id + ") get or download FAILED for Network error");
        return;
    }
    // A record that names a file was a download, so there is no body to cut up.
    if (!request["file"].is_nil()) {
        print("getData_Handler(" + id + ") download SUCCESS:" + request["file"].to_string());
        return;
    }
    print("getData_Handler(" + id + ") get http SUCCESS");
    const String kind = params.size() > 0 ? mx::str(params[0]) : String();
    const Variant body = request["response_body"];
    const String body_text = body.get_type() == Variant::STRING ? body.to_string() : String();
    auto empty_line = [&] { print("getData_Handler(" + id + ") DATASET EMPTY:" + body_text); };
    if (kind == "DATA") {
        Variant t = parseData(body);
        if (t.is_nil() || t.to_array().empty()) return empty_line();
        Array table = t.to_array();
        for (int i = 0; i < table.size(); ++i) print(mx::str(table[i]));
    } else if (kind == "DATA_INFO_COLS") {
        Array info;
        Variant t = parseDataFullColInfo(body, info);
        if (t.is_nil() || t.to_array().empty()) return empty_line();
        print(mx::str(info));
        Array table = t.to_array();
        for (int i = 0; i < table.size(); ++i) print(mx::str(table[i]));
    } else if (kind == "DATA_TO_DICTIONARY") {
        Variant t = parseData(body);
        Dictionary dict;
        const bool empty = t.is_nil() || t.to_array().empty();
        if (!empty) dict = jsonParser()->array_2_dictionary(t, 1);
        String json = mx::JSON::print(dict);
        // Written before the test for an empty dataset, so the file then gets an empty dictionary
        // instead of being left alone.
        if (params.size() > 1) textParser()->writeToTextFile(mx::str(params[1]), json);
        if (empty) return empty_line();
        print("tableDictionary:\n" + json);
    } else if (kind == "UPDATE") {
        // A successful request says only that the service answered; whether the statement ran is
        // read from its text.
        if (body_text.find("Executed successfully") != String::npos)
            print("getData_Handler(" + id + ") UPDATE EXECUTED");
        else
            print("getData_Handler(" + id + ") UPDATE FAILED: " + body_text);
    }
}

void Lib_network_DataLayer::testDataLayer() {
    global_var* g = get_global_var();
    // Must come before getData, which posts to the address set here; the rows are printed later by
    // the "DATA" branch of getData_Handler.
    init(g ? g->TECH_WEBSITE : internetSite);
    getData("SELECT LABEL, VERSION FROM SWD_APPLICATIONS", this, "getData_Handler", Array{"DATA"});
}
