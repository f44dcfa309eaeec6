// String helpers: index arithmetic in characters, the range-to-end rule, searches and cuts.
#include "src/lib/Lib_java.h"

#include <gtest/gtest.h>

using mx::Array;
using mx::String;
using mx::Variant;

namespace {

// Checks the string helpers, whose positions, lengths and cuts count characters rather than bytes,
// which the accented samples bring out. Most tests call the methods directly; a few go through
// call(), which takes the method's name and Variants, so that a null text can be passed. SubCase
// is one row of the substring table: a text, its two bounds and the expected piece.
struct SubCase {
    const char* s;
    int begin, end;
    const char* want;
};

TEST(Lib_java, SubstringRanges) {
    Lib_java j;
    // An end exactly one below the start means "to the end of the text": 3, 2 gives "def" and 0,
    // -1 the whole text. Two below, as in 3, 1, is just an empty range. An end past the text is
    // cut to it, and a negative start gives nothing.
    const SubCase cases[] = {
        {"abcdef", 2, 4, "cd"},   {"abcdef", 0, -1, "abcdef"}, {"abcdef", 3, 2, "def"},
        {"abcdef", 3, 1, ""},     {"abcdef", 4, 99, "ef"},     {"abcdef", -1, 3, ""},
        {"abcdef", 6, 5, ""},     {"abcdef", 5, 5, ""},        {"", 0, -1, ""},
        {"città di Roma", 3, 5, "tà"}, {"città di Roma", 4, 3, "à di Roma"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(j.substring(c.s, c.begin, c.end), c.want) << c.s << " " << c.begin << ".." << c.end;
}

TEST(Lib_java, SearchesCountCharactersAndAnswerMinusOne) {
    Lib_java j;
    EXPECT_EQ(j.indexOf("abc", "c"), 2);
    EXPECT_EQ(j.indexOf("abc", ""), -1);
    EXPECT_EQ(j.indexOf("abc", "x"), -1);
    EXPECT_EQ(j.indexOf("città(1)", "("), 5);  // "à" is one character, two bytes
    EXPECT_EQ(j.length("città"), 5);
    // The search starts at character 2, but the answer still counts from the beginning of the
    // text.
    EXPECT_EQ(j.indexOf2("a;b;c", ";", 2), 3);
    EXPECT_EQ(j.indexOf2("a;b;c", ";", 4), -1);
    EXPECT_EQ(j.indexOf2("a;b;c", ";", 99), -1);
    EXPECT_EQ(j.indexOf2("àà;", ";", 1), 2);
    // Matches may overlap: "aa" occurs in "aaa" at 0 and at 1, and the later one wins.
    EXPECT_EQ(j.lastIndexOf("aaa", "aa"), 1);
    EXPECT_EQ(j.lastIndexOf("a", "aa"), -1);
    EXPECT_EQ(j.lastIndexOf("abc", ""), -1);
    EXPECT_EQ(j.lastIndexOf("àbàb", "b"), 3);

    // A stray byte is a character of its own; a search never lands inside a character.
    String bad = "\xC3" "a";
    EXPECT_EQ(j.length(bad), 2);
    EXPECT_EQ(j.indexOf(bad, "a"), 1);
    // In UTF-8 "é" is the bytes C3 A9, so a search by bytes would find this one at offset 1.
    EXPECT_EQ(j.indexOf("é", "\xA9"), -1);
    EXPECT_EQ(j.lastIndexOf("é", "\xA9"), -1);

    // By name, a null text is a valid argument and finds nothing.
    EXPECT_EQ(j.call("indexOf", Variant(), "a").to_int(), -1);
    EXPECT_EQ(j.call("indexOf", "abc", Variant()).to_int(), -1);
    EXPECT_EQ(j.call("lastIndexOf", Variant(), "a").to_int(), -1);
    EXPECT_EQ(j.call("indexOf", "abc", "b").to_int(), 1);
}

TEST(Lib_java, PrefixesSuffixesTrimAndReplace) {
    Lib_java j;
    EXPECT_TRUE(j.endsWith("ciao", "ao"));
    EXPECT_FALSE(j.endsWith("ciao", "cia"));
    EXPECT_FALSE(j.endsWith("ao", "ciao"));
    EXPECT_TRUE(j.startsWith("ciao", ""));
    EXPECT_TRUE(j.startsWith("ciao", "ci"));
    EXPECT_FALSE(j.startsWith("c", "ci"));
    EXPECT_EQ(j.trim(" \t\r\n a b \x01\n"), "a b");
    EXPECT_EQ(j.trim(" \n"), "");
    EXPECT_EQ(j.replace("a.b.c", ".", "::"), "a::b::c");
    // Replacement runs from the left and does not overlap: the first two letters become "b" and
    // the third stays.
    EXPECT_EQ(j.replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(j.replace("abc", "", "x"), "abc");
    EXPECT_EQ(j.toUpperCase("città ŝ ω я"), "CITTÀ Ŝ Ω Я");
}

TEST(Lib_java, TruncLastCharAndFixedPieces) {
    Lib_java j;
    // Blanks are trimmed first, which brings the comma to the end, and then one comma is removed.
    EXPECT_EQ(j.truncLastChar("a,b, ", ","), "a,b");
    EXPECT_EQ(j.truncLastChar(",", ","), "");
    EXPECT_EQ(j.truncLastChar(" a,b ", ";"), "a,b");
    EXPECT_EQ(j.truncLastChar("perché", "é"), "perch");

    EXPECT_EQ(j.truncFixedLen2Array("abcdefg", 3), (Array{"abc", "def", "g"}));
    EXPECT_EQ(j.truncFixedLen2Array("abcdef", 3), (Array{"abc", "def"}));
    EXPECT_EQ(j.truncFixedLen2Array("abc", 3), (Array{"abc"}));
    // An empty text gives one empty piece, not an empty list.
    EXPECT_EQ(j.truncFixedLen2Array("", 3), (Array{""}));
    EXPECT_EQ(j.truncFixedLen2Array("àèìòù", 2), (Array{"àè", "ìò", "ù"}));
    EXPECT_EQ(j.truncFixedLen2Array("abc", 0), (Array{"abc"}));  // no endless loop
}

TEST(Lib_java, TextToIntRule) {
    // Digits are joined across other characters, so "1a2" is 12, and reading stops at the point. A
    // minus after a digit is ignored, and two leading ones cancel out.
    const std::pair<const char*, int64_t> cases[] = {
        {" 4", 4}, {"-2", -2}, {"3.7", 3}, {"", 0}, {"abc", 0}, {"1a2", 12}, {"5-3", 53}, {"--5", 5}, {".9", 0},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(Lib_java::text_to_int(text), want) << text;
}

TEST(Lib_java, SelfTestPrints) {
    Lib_java j;
    testing::internal::CaptureStdout();
    j.test();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "endsWith(ciao,ao)=True\nendsWith(ciao,cia)=False\n");
}

}  // namespace
