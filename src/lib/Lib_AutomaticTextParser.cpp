// Text parser `textParser`: tokens, tables, action-expression parameters and text files.
#include "src/lib/Lib_AutomaticTextParser.h"

#include "engine/core/Print.h"
#include "engine/io/FileAccess.h"
#include "src/Singletons.h"
#include "src/lib/Lib_java.h"

using mx::Array;
using mx::String;
using mx::Variant;

namespace {

using mx::print_line;

void print_debug(const String& text) {
    mx::Node* gv = get_singleton("global_var");
    if (gv && gv->has_method("printDebug")) gv->call("printDebug", text);
}

// Valid UTF-8 with every ill-formed byte replaced by U+FFFD, and without carriage returns.
String clean_text(const String& bytes) {
    String out;
    out.reserve(bytes.size());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            if (c != '\r') out += char(c);
            ++i;
            continue;
        }
        size_t len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len != 0 && i + len <= n;
        uint32_t cp = ok ? (c & (0x7F >> len)) : 0;
        for (size_t k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are ill-formed too.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            ok = false;
        if (ok) {
            out.append(bytes, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

bool at(const String& s, size_t pos, const String& token) {
    return !token.empty() && s.compare(pos, token.size(), token) == 0;
}

}  // namespace

MX_REGISTER_CLASS(Lib_AutomaticTextParser)

void Lib_AutomaticTextParser::_bind(mx::ClassBinder<Lib_AutomaticTextParser>& b) {
    b.method("getInner", &Lib_AutomaticTextParser::getInner);
    b.method("getExprName", &Lib_AutomaticTextParser::getExprName);
    b.method("getExprParamStr", &Lib_AutomaticTextParser::getExprParamStr);
    b.method("getExprParam", &Lib_AutomaticTextParser::getExprParam, {Variant()});
    b.method("parseParams", &Lib_AutomaticTextParser::parseParams);
    b.method("parseParams2int", &Lib_AutomaticTextParser::parseParams2int);
    b.method("parseParams2vector", &Lib_AutomaticTextParser::parseParams2vector);
    b.method("splitAlsoBlankToken", &Lib_AutomaticTextParser::splitAlsoBlankToken);
    b.method("split2DAlsoBlankToken", &Lib_AutomaticTextParser::split2DAlsoBlankToken);
    b.method("getColumnFrom2DArray", &Lib_AutomaticTextParser::getColumnFrom2DArray);
    b.method("getColumnsFrom2DArray", &Lib_AutomaticTextParser::getColumnsFrom2DArray);
    b.method("fillFromFileToString", &Lib_AutomaticTextParser::fillFromFileToString);
    b.method("fillFromFileToRawString", &Lib_AutomaticTextParser::fillFromFileToRawString);
    b.method("fillFromFileToArray", &Lib_AutomaticTextParser::fillFromFileToArray);
    b.method("fillFromCSVFileToArray", &Lib_AutomaticTextParser::fillFromCSVFileToArray, {Variant(",")});
    b.method("writeToTextFile", &Lib_AutomaticTextParser::writeToTextFile);
    b.method("writeToFormattedFile", &Lib_AutomaticTextParser::writeToFormattedFile);
    b.method("prepareStrForTxtFile", &Lib_AutomaticTextParser::prepareStrForTxtFile);
    b.method("array1Dim_2_Str", &Lib_AutomaticTextParser::array1Dim_2_Str);
    b.method("array2Dim_2_Str", &Lib_AutomaticTextParser::array2Dim_2_Str);
    b.method("array3Dim_2_Str", &Lib_AutomaticTextParser::array3Dim_2_Str);
    b.method("printArray1Dim", &Lib_AutomaticTextParser::printArray1Dim);
    b.method("printArray2Dim", &Lib_AutomaticTextParser::printArray2Dim);
    b.method("printArray3Dim", &Lib_AutomaticTextParser::printArray3Dim);
    b.method("test", &Lib_AutomaticTextParser::test);
}

String Lib_AutomaticTextParser::getInner(const String& source, const String& prefix, const String& postfix) const {
    const Lib_java* j = java();
    int p = j->indexOf(source, prefix);
    int e = j->lastIndexOf(source, postfix);
    int s = p >= 0 ? p + j->length(prefix) : -1;
    if (p >= 0 && e >= 0 && e >= s) return j->substring(source, s, e);
    if (p >= 0) return j->substring(source, s, s - 1);
    if (e >= 0) return j->substring(source, 0, e);
    return source;
}

String Lib_AutomaticTextParser::getExprName(const String& expr) const {
    // An absent "(" gives -1, and substring(0, -1) is the whole text.
    return java()->substring(expr, 0, java()->indexOf(expr, "("));
}

Variant Lib_AutomaticTextParser::getExprParamStr(const String& expr) const {
    if (java()->indexOf(expr, "(") < 0) return Variant();
    return getInner(expr, "(", ")");
}

Variant Lib_AutomaticTextParser::getExprParam(const String& expr, const Variant& paramType) const {
    if (java()->indexOf(expr, "(") < 0) return Variant();
    if (paramType.is_nil()) return getInner(expr, "(", ")");
    if (paramType == PARAM_TYPE_ARRAYSTR) return parseParams(expr);
    if (paramType == PARAM_TYPE_ARRAYINT) return parseParams2int(expr);
    if (paramType.is_num() && paramType.to_int() == int64_t(Variant::VECTOR2)) return parseParams2vector(expr);
    return Variant();
}

Array Lib_AutomaticTextParser::parseParams(const String& expr) const {
    return splitAlsoBlankToken(getInner(expr, "(", ")"), ";");
}

Array Lib_AutomaticTextParser::parseParams2int(const String& expr) const {
    Array out;
    for (const Variant& t : parseParams(expr)) out.push_back(Lib_java::text_to_int(t.as_string_ref()));
    return out;
}

Variant Lib_AutomaticTextParser::parseParams2vector(const String& expr) const {
    Array v = parseParams2int(expr);
    if (v.size() < 2) {
        print_line("Lib_AutomaticTextParser:parseParams2vector: two whole numbers needed in " + expr);
        return Variant();
    }
    return mx::Vector2(double(v[0].to_int()), double(v[1].to_int()));
}

Array Lib_AutomaticTextParser::splitAlsoBlankToken(const String& source, const String& separator) const {
    Array out;
    if (separator.empty()) {
        out.push_back(source);
        return out;
    }
    size_t from = 0;
    for (size_t pos; (pos = source.find(separator, from)) != String::npos; from = pos + separator.size())
        out.push_back(source.substr(from, pos - from));
    out.push_back(source.substr(from));
    return out;
}

Array Lib_AutomaticTextParser::split2DAlsoBlankToken(const String& source, const String& rowSeparator,
                                                     const String& columnSeparator) const {
    Array out;
    for (const Variant& row : splitAlsoBlankToken(java()->trim(source), rowSeparator))
        out.push_back(splitAlsoBlankToken(row.as_string_ref(), columnSeparator));
    return out;
}

Array Lib_AutomaticTextParser::getColumnFrom2DArray(const Array& table, int column) const {
    Array out;
    for (const Variant& row : table) out.push_back(row.is_array() ? row.as_array_ref().get(column, Variant()) : Variant());
    return out;
}

Array Lib_AutomaticTextParser::getColumnsFrom2DArray(const Array& table, const Array& columns) const {
    Array out;
    for (const Variant& row : table) {
        Array r = row.is_array() ? row.as_array_ref() : Array();
        Array picked;
        for (const Variant& c : columns) picked.push_back(r.get(int(c.to_int()), Variant()));
        out.push_back(picked);
    }
    return out;
}

Variant Lib_AutomaticTextParser::read_text(const String& filename, bool raw) const {
    if (!mx::FileAccess::file_exists(filename)) {
        print_debug("Lib_AutomaticTextParser:The file " + filename + " does not exist.");
        return Variant();
    }
    mx::Error err = mx::OK;
    auto f = mx::FileAccess::open(filename, mx::FileAccess::READ, &err);
    if (!f) {
        print_line("Error loading file:" + filename + " Error code: " + std::to_string(int(err)));
        return String();
    }
    String bytes = f->get_as_text();
    return raw ? bytes : clean_text(bytes);
}

Variant Lib_AutomaticTextParser::fillFromFileToString(const String& filename) const { return read_text(filename, false); }

Variant Lib_AutomaticTextParser::fillFromFileToRawString(const String& filename) const { return read_text(filename, true); }

Variant Lib_AutomaticTextParser::fillFromFileToArray(const String& filename) const {
    Variant text = read_text(filename, false);
    if (text.is_nil()) return text;
    return splitAlsoBlankToken(text.as_string_ref(), "\n");
}

Variant Lib_AutomaticTextParser::fillFromCSVFileToArray(const String& filename, const String& columnSeparator) const {
    Variant text = read_text(filename, false);
    if (text.is_nil()) return text;
    return csv_parse(text.as_string_ref(), columnSeparator);
}

Array Lib_AutomaticTextParser::csv_parse(const String& text, const String& sep) {
    Array rows;
    const size_t n = text.size();
    size_t pos = 0;
    while (pos < n) {
        if (text[pos] == '\n') {  // lines of zero length are skipped
            ++pos;
            continue;
        }
        Array row;
        for (;;) {
            String cell;
            bool quoted = false;
            if (text[pos] == '"') {
                // A quoted cell counts only when its closing quote ends the cell;
                // anything else is read as plain text, as older files hold it.
                String q;
                size_t i = pos + 1;
                for (; i < n; ++i) {
                    if (text[i] != '"') {
                        q += text[i];
                    } else if (i + 1 < n && text[i + 1] == '"') {
                        q += '"';
                        ++i;
                    } else {
                        break;
                    }
                }
                if (i < n && (i + 1 == n || text[i + 1] == '\n' || at(text, i + 1, sep))) {
                    cell = std::move(q);
                    pos = i + 1;
                    quoted = true;
                }
            }
            if (!quoted) {
                size_t e = pos;
                while (e < n && text[e] != '\n' && !at(text, e, sep)) ++e;
                cell = text.substr(pos, e - pos);
                pos = e;
            }
            row.push_back(cell);
            if (pos < n && at(text, pos, sep)) {
                pos += sep.size();
                continue;
            }
            break;
        }
        rows.push_back(row);
        if (pos < n && text[pos] == '\n') ++pos;
    }
    return rows;
}

String Lib_AutomaticTextParser::csv_cell(const String& text, const String& rowSeparator, const String& columnSeparator) {
    bool quote = text.find_first_of("\n\r") != String::npos || (!text.empty() && text[0] == '"') ||
                 (!columnSeparator.empty() && text.find(columnSeparator) != String::npos) ||
                 (!rowSeparator.empty() && text.find(rowSeparator) != String::npos);
    if (!quote) return text;
    String out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

void Lib_AutomaticTextParser::writeToTextFile(const String& filename, const String& text) const {
    auto f = mx::FileAccess::open(filename, mx::FileAccess::WRITE);
    if (!f) {
        print_line("Lib_AutomaticTextParser: Error writing file:" + filename);
        return;
    }
    f->store_string(text);
    f->close();
}

void Lib_AutomaticTextParser::writeToFormattedFile(const Variant& table, const String& rowSeparator,
                                                   const String& columnSeparator, const String& filename) const {
    if (!table.is_array()) return;
    String out;
    for (const Variant& row : table.as_array_ref()) {
        if (row.is_array()) {
            const Array r = row.as_array_ref();
            if (r.size() == 1 && mx::str(r[0]).empty()) {
                out += "\"\"";  // a lone empty cell would be an empty line, which readers skip
            } else {
                for (int i = 0; i < r.size(); ++i) {
                    if (i > 0) out += columnSeparator;
                    out += csv_cell(mx::str(r[i]), rowSeparator, columnSeparator);
                }
            }
        } else {
            out += csv_cell(mx::str(row), rowSeparator, columnSeparator);
        }
        out += rowSeparator;
    }
    writeToTextFile(filename, out);
}

Variant Lib_AutomaticTextParser::prepareStrForTxtFile(const Variant& value) const {
    if (value.is_nil()) return value;
    return mx::str(value);
}

String Lib_AutomaticTextParser::array1Dim_2_Str(const Variant& list) const {
    if (list.is_nil()) return "";
    if (!list.is_array()) return mx::str(list);
    String out;
    bool first = true;
    for (const Variant& e : list.as_array_ref()) {
        if (!first) out += ", ";
        first = false;
        out += e.is_nil() ? String(" ") : mx::str(e);
    }
    return out;
}

String Lib_AutomaticTextParser::array2Dim_2_Str(const Variant& table) const {
    if (!table.is_array()) return table.is_nil() ? String() : mx::str(table) + "\n";
    String out;
    for (const Variant& row : table.as_array_ref()) out += array1Dim_2_Str(row) + "\n";
    return out;
}

String Lib_AutomaticTextParser::array3Dim_2_Str(const Variant& tables) const {
    if (!tables.is_array()) return tables.is_nil() ? String() : mx::str(tables) + "\n";
    String out;
    for (const Variant& t : tables.as_array_ref()) out += array2Dim_2_Str(t) + "\n";
    return out;
}

void Lib_AutomaticTextParser::printArray1Dim(const Variant& list) const { print_line(array1Dim_2_Str(list)); }
void Lib_AutomaticTextParser::printArray2Dim(const Variant& table) const { print_line(array2Dim_2_Str(table)); }
void Lib_AutomaticTextParser::printArray3Dim(const Variant& tables) const { print_line(array3Dim_2_Str(tables)); }

void Lib_AutomaticTextParser::test() const {
    print_line("splitAlsoBlankToken(source, separator)");
    Array tokens = splitAlsoBlankToken("ETRUSCAN,ROMAN2,GERMANIC,SPARTAN,CELTIC,CARTHAGINIAN,ATHENIAN,GREEK", ",");
    for (int i = 0; i < tokens.size(); ++i) print_line(std::to_string(i) + "<" + tokens[i].as_string_ref() + ">");
    print_line(getInner("<TD>prova<\\TD>", "<TD>", "<\\TD>"));
    Array table{Array{"1.1", "1.2", "1.3"}, Array{"2.1", "2.2", "2.3"}, Array{"3.1", "3.2", "3.3"}};
    Array columns = getColumnsFrom2DArray(table, Array{0, 2});
    printArray2Dim(columns);
    writeToFormattedFile(columns, ROWSEPARATOR_CSV, COLUMNSEPARATOR_CSV, "txtFile.txt");
    printArray2Dim(fillFromCSVFileToArray("txtFile.txt", COLUMNSEPARATOR_CSV));
}
