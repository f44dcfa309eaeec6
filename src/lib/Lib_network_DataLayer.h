// `Lib_network_DataLayer`: the web service's data interface on top of the HTTP queue.
// A request text is encrypted into a token and posted to "/php/DB/dbInterface.php"; the
// reply is cut into a reply table (rows of text cells). The singleton `network_DataLayer`
// of this class carries every request of the program.
//
// Request texts take outside values only through prepareRequest(): "%s" places a text
// value quoted and escaped, "%l" a quoted search pattern, "%d" a whole number; nothing
// else is pasted into a statement.
#pragma once

#include "src/lib/Lib_network_http.h"

class Lib_network_DataLayer : public Lib_network_http {
    MX_CLASS(Lib_network_DataLayer, Lib_network_http)
public:
    inline static const mx::String HTTPDB_STARTDB = "[*#*]";
    inline static const mx::String HTTPDB_ENDDB = "[*#*]";
    inline static const mx::String HTTPDB_ROWSEPARATOR = "<BR>";
    inline static const mx::String HTTPDB_COLSEPARATOR = "@#@";
    inline static const mx::String DB_INTERFACE_PATH = "/php/DB/dbInterface.php";

    mx::String internetSite;     // scheme and host, no trailing "/"
    mx::String internetSite_DB;  // set only by init

    void init(const mx::String& website);
    // Encrypts the text and queues the form post; the record is never null. With the
    // cipher off nothing is sent: the handler gets the record with a failure result.
    mx::Dictionary getData(const mx::String& text, mx::Object* object, const mx::Variant& method, const mx::Array& args);
    // A named operation of the service: the request names the operation and carries its
    // values (texts, numbers, lists of them) and the caller's device id; never statement
    // text. Sent through getData, so it travels encrypted like any data request.
    mx::Dictionary getOperation(const mx::String& name, const mx::Array& values, mx::Object* object,
                                const mx::Variant& method, const mx::Array& args);
    // The request text of a named operation: {"operation": name, "values": [...], "user": id}.
    static mx::String operationRequest(const mx::String& name, const mx::Array& values, const mx::String& user);
    // The unencrypted form with column information.
    mx::Dictionary getDataFullColInfo(const mx::String& table, const mx::String& text, mx::Object* object,
                                      const mx::Variant& method, const mx::Array& args);
    // The token of a request text: encrypted, Base64, then "+" -> ".", "=" -> "_", "/" -> "-".
    mx::String encodeToken(const mx::String& text) const;

    // Reply table, or null when the body holds none.
    mx::Variant parseData(const mx::Variant& body) const;
    // The table without its first two rows, which go into queryInfoVector (emptied first).
    mx::Variant parseDataFullColInfo(const mx::Variant& body, mx::Array queryInfoVector) const;

    void getData_Handler(const mx::Variant& parameters);
    void testDataLayer();

    // The escapes "@00@" to "@07@" for ' " backspace CR tab \ % _ (in that order).
    static mx::String cleanStringSpecialChars(const mx::String& text);
    static mx::String restoreStringSpecialChars(const mx::String& text);

    // Fills a statement template: each "%s" takes the next value as a quoted, escaped text,
    // each "%l" as a quoted pattern matching any text holding it ('%' + escaped + '%'),
    // each "%d" the next value as a whole number (texts read by the whole-number rule),
    // "%%" gives "%". Missing values give '' and 0.
    static mx::String prepareRequest(const mx::String& request_template, const mx::Array& values);

private:
    void _ready();
    void _report_unsent(const mx::Dictionary& record);
    mx::String get_HTTPDB_STARTDB() const { return HTTPDB_STARTDB; }
    mx::String get_HTTPDB_ENDDB() const { return HTTPDB_ENDDB; }
    mx::String get_HTTPDB_ROWSEPARATOR() const { return HTTPDB_ROWSEPARATOR; }
    mx::String get_HTTPDB_COLSEPARATOR() const { return HTTPDB_COLSEPARATOR; }
};

// The running tree's `network_DataLayer` singleton, or nullptr.
Lib_network_DataLayer* get_network_DataLayer();
