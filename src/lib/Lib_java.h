// String helpers `java`: the text operations the scripts are written against.
// Positions count characters (UTF-8 code points) from 0, ranges end before their end
// position, and a search that finds nothing answers -1.
#pragma once

#include "engine/scene/Node.h"

class Lib_java : public mx::Node {
    MX_CLASS(Lib_java, mx::Node)
public:
    // Characters from beginIndex up to endIndex (excluded); an end of exactly
    // beginIndex - 1 takes the rest of the text, so cutting at an absent separator
    // (-1) leaves the text whole.
    mx::String substring(const mx::String& s, int beginIndex, int endIndex) const;
    // Without the characters of code 32 or below at both ends.
    mx::String trim(const mx::String& s) const;
    mx::String replace(const mx::String& s, const mx::String& token, const mx::String& replacement) const;
    int length(const mx::String& s) const;
    bool startsWith(const mx::String& s, const mx::String& token) const;
    bool endsWith(const mx::String& s, const mx::String& token) const;
    // -1 when absent or when the token is empty.
    int indexOf(const mx::String& s, const mx::String& token) const;
    int indexOf2(const mx::String& s, const mx::String& token, int fromIndex) const;
    int lastIndexOf(const mx::String& s, const mx::String& token) const;
    // The trimmed text, less its last character when it ends with `character`.
    mx::String truncLastChar(const mx::String& s, const mx::String& character) const;
    // Pieces of `len` characters from the start, the last one holding the rest.
    mx::Array truncFixedLen2Array(const mx::String& s, int len) const;
    mx::String toUpperCase(const mx::String& s) const;
    void test() const;

    // The one text replacement and upper-casing of the program, for C++ callers too:
    // replace and toUpperCase are these. Every occurrence, left to right; an empty token
    // leaves the text as it is.
    static mx::String replace_all(const mx::String& s, const mx::String& token, const mx::String& replacement);
    static mx::String to_upper(const mx::String& s);

    // The scripts' text-to-whole-number rule: the digits before the first "." are read
    // in order and every other character is skipped; a "-" met while the value is still
    // 0 flips the sign (" 4" -> 4, "-2" -> -2, "3.7" -> 3, "" -> 0).
    static int64_t text_to_int(const mx::String& s);

private:
    // By-name forms: a null text is a valid argument there.
    int indexOf_v(const mx::Variant& s, const mx::Variant& token) const;
    int lastIndexOf_v(const mx::Variant& s, const mx::Variant& token) const;
};
