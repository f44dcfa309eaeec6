// JSON printing and parsing: exact compact and indented output, stable round trips,
// and errors (with a line) for malformed text.
#include "engine/core/Json.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

namespace mx {
namespace {

// Compares the exact text from JSON::print and the values and errors from JSON::parse. parse_ok is
// the way in for valid text: it records a failure with the text and message but still returns the
// result, so the calling test goes on. Real numbers are checked against std::to_chars, long
// containers against their elements printed one at a time, and whole documents by printing,
// parsing and printing again. The last test feeds malformed text straight to JSON::parse, because
// there the error is the expected outcome.
Variant parse_ok(const String& text) {
    JSONParseResult r = JSON::parse(text);
    EXPECT_EQ(r.error, OK) << text << ": " << r.error_string;
    return r.result;
}

TEST(Json, CompactAndPrettyOutput) {
    Variant doc = Dictionary{{"a", 1},
                             {"b", Array{1, 2.5, "x"}},
                             {"c", Dictionary{{"d", Variant()}, {"e", true}}},
                             {"empty", Array{}},
                             {"none", Dictionary{}}};
    EXPECT_EQ(JSON::print(doc), R"({"a":1,"b":[1,2.5,"x"],"c":{"d":null,"e":true},"empty":[],"none":{}})");
    // With an indent each level adds one copy of it, but empty containers stay on one line as []
    // and {}.
    EXPECT_EQ(JSON::print(doc, "\t"),
              "{\n"
              "\t\"a\": 1,\n"
              "\t\"b\": [\n"
              "\t\t1,\n"
              "\t\t2.5,\n"
              "\t\t\"x\"\n"
              "\t],\n"
              "\t\"c\": {\n"
              "\t\t\"d\": null,\n"
              "\t\t\"e\": true\n"
              "\t},\n"
              "\t\"empty\": [],\n"
              "\t\"none\": {}\n"
              "}");
    // The keys are out of order at both levels: by default they print in insertion order, and the
    // third argument sorts the nested dictionary as well as the outer one.
    Variant unordered = Dictionary{{"b", 1}, {"a", Dictionary{{"z", 1}, {"y", 2}}}};
    EXPECT_EQ(JSON::print(unordered), R"({"b":1,"a":{"z":1,"y":2}})");
    EXPECT_EQ(JSON::print(unordered, "", true), R"({"a":{"y":2,"z":1},"b":1})");
    EXPECT_EQ(JSON::print(unordered, "  ", true), "{\n  \"a\": {\n    \"y\": 2,\n    \"z\": 1\n  },\n  \"b\": 1\n}");
}

TEST(Json, PrintsNumbersStringsAndForeignValues) {
    struct Case {
        Variant v;
        const char* json;
    };
    // Whole reals print without a point and minus zero loses its sign. NaN and infinity have no
    // JSON form and become null. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it
    // survives only if integers are printed as integers. Values of other types, and keys that are
    // not strings, print as their text in quotes.
    const Case cases[] = {
        {64.0, "64"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {-2.5e-8, "-2.5e-08"},
        {1e300, "1e+300"},
        {int64_t(9007199254740993), "9007199254740993"},
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {"q\" b\\ \n\r\t\b\f \x01\x1f é ✓", R"("q\" b\\ \n\r\t\b\f \u0001\u001f é ✓")"},
        {"/", R"("/")"},
        {Vector2(1, 2), R"j("(1, 2)")j"},
        {Color(1, 0, 0, 1), R"("1,0,0,1")"},
        {PackedByteArray{1, 2}, R"("[1, 2]")"},
        {Dictionary{{1, "a"}, {Vector2(0.5, 1), 2}}, R"j({"1":"a","(0.5, 1)":2})j"},
        {Dictionary{{"a\"b\n", 1}, {"c", Dictionary{{"\\", 2}}}}, R"({"a\"b\n":1,"c":{"\\":2}})"},
    };
    for (const Case& c : cases) EXPECT_EQ(JSON::print(c.v), c.json);
}

TEST(Json, RealsPrintAsTheShortestExactText) {
    // The printer has its own fast path for reals with few decimals; it must agree with
    // std::to_chars on every value that is not whole.
    std::mt19937_64 rng(7);
    auto check = [](double r) {
        // Whole values follow another rule and are left out: -0.0 prints as 0, where std::to_chars
        // gives -0.
        if (!std::isfinite(r) || r == std::trunc(r)) return;
        char buf[64];
        String expected(buf, std::to_chars(buf, buf + sizeof(buf), r).ptr);
        ASSERT_EQ(JSON::print(r), expected) << std::hexfloat << r;
    };
    for (int i = 0; i < 200000; ++i) {
        // The divisor runs from 1 to 10^9, so v has at most nine decimals: 234567890 / 1000 gives
        // 234567.89. These values aim at the fast path.
        double scale = std::pow(10.0, double(rng() % 10));
        double v = double(int64_t(rng() % 2000000000) - 1000000000) / scale;
        check(v);
        check(v / 1000);
        check(v * 1e-3 + 0.5);
        // Random bits reach very large and very small exponents; the NaNs and infinities among
        // them are dropped by check.
        check(std::bit_cast<double>(rng()));
        // A 53-bit integer divided by up to 2^79 gives values whose shortest text is often long,
        // away from the fast path.
        check(std::ldexp(double(rng() % (1ULL << 53)), -int(rng() % 80)));
    }
    // The last value lies about five representable steps above 0.001, so a printer that rounds too
    // early would wrongly give 0.001.
    for (double r : {0.001, 0.0001, 0.00123, 0.1, 0.5, 1.5, 99.99, 123456789.5, 0.3, 2.675, 1e-3 + 1e-18}) check(r);
}

TEST(Json, LongContainersPrintAsTheirElementsDo) {
    // Long containers read ahead while they print; the text must be the same as each
    // element printed on its own, joined.
    Array doc;
    for (int i = 0; i < 300; ++i) {
        Array coords;
        // The length varies from 70 to 72 pairs, so neighbouring elements do not all have the same
        // size.
        for (int k = 0; k < 70 + i % 3; ++k) coords.push_back(Array{k, k * 0.5});
        Dictionary unit{{"/root/Scene/World/Units/Unit" + std::to_string(i), i},
                        {"name", "a text longer than the shared short texts, number " + std::to_string(i)},
                        {"esc\"aped", "tab\there"},
                        {i, Vector2(i, 0.25)},
                        {"coords", coords},
                        {"empty", Array{}},
                        {"none", Dictionary{}},
                        {"pos", 1.0 / (i + 3)},
                        {"nil", Variant()}};
        // Elements 0, 50, 100 and so on are plain integers, so the long array mixes kinds instead
        // of holding only dictionaries.
        doc.push_back(i % 50 == 0 ? Variant(i) : Variant(unit));
    }
    auto indent_lines = [](String text, const String& indent) {
        // An element printed alone starts at depth 0 and must move one level in. Line breaks
        // inside strings are escaped, so each one found here belongs to the layout.
        for (size_t p = text.find('\n'); p != String::npos; p = text.find('\n', p + 1)) text.insert(p + 1, indent);
        return text;
    };
    for (bool sorted : {false, true}) {
        for (const String& indent : {String(), String("\t"), String("  ")}) {
            String expected = indent.empty() ? "[" : "[\n" + indent;
            for (int i = 0; i < doc.size(); ++i) {
                if (i) expected += indent.empty() ? "," : ",\n" + indent;
                expected += indent_lines(JSON::print(doc[i], indent, sorted), indent);
            }
            expected += indent.empty() ? "]" : "\n]";
            EXPECT_EQ(JSON::print(doc, indent, sorted), expected) << "indent '" << indent << "' sorted " << sorted;
        }
    }
    // Parsing turns integers into reals and the integer keys into strings, yet the text stays the
    // same, since 3.0 prints as 3.
    EXPECT_EQ(JSON::print(parse_ok(JSON::print(doc))), JSON::print(doc));
}

TEST(Json, ParsesEveryNumberAsReal) {
    // A number outside the range of a double is not an error: 1e400 becomes infinity and 1e-400
    // becomes 0.
    Variant v = parse_ok(R"({"i": 3, "neg": -0, "f": 1.5e2, "big": 1e400, "tiny": 1e-400, "list": [1, 2]})");
    ASSERT_TRUE(v.is_dictionary());
    Dictionary d = v.to_dictionary();
    EXPECT_EQ(d["i"].get_type(), Variant::REAL);
    EXPECT_EQ(d["i"].to_real(), 3.0);
    EXPECT_EQ(d["f"].to_real(), 150.0);
    EXPECT_TRUE(std::isinf(d["big"].to_real()));
    EXPECT_EQ(d["tiny"].to_real(), 0.0);
    EXPECT_EQ(d["list"].to_array()[0].get_type(), Variant::REAL);
    EXPECT_EQ(str(d["list"]), "[1, 2]");
    // Repeated keys keep the first position and the last value.
    EXPECT_EQ(JSON::print(parse_ok(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");
    // Shortest form reads back to the same double.
    for (double r : {0.1, 1.0 / 3, 2.0 / 3 * 1e-300, 1.7976931348623157e308, 5e-324, 123456789.123456789}) {
        EXPECT_EQ(parse_ok(JSON::print(r)).to_real(), r);
    }
}

TEST(Json, RoundTripGivesTheSameText) {
    // Both deep texts nest exactly MAX_DEPTH levels; the second gets there with MAX_DEPTH - 1
    // objects around one array. One level more is refused in the malformed cases.
    String deep_ok = String(JSON::MAX_DEPTH, '[') + String(JSON::MAX_DEPTH, ']');
    String deep_objects;
    for (int i = 0; i < JSON::MAX_DEPTH - 1; ++i) deep_objects += "{\"k\":";
    deep_objects += "[]" + String(JSON::MAX_DEPTH - 1, '}');
    const String docs[] = {
        "null",
        "true",
        "false",
        "0",
        "-1",
        "1.5",
        "\"\"",
        "[]",
        "{}",
        "[[],{},[[]],{\"a\":{}}]",
        R"({"a":1,"b":[1,2],"c":{"d":"e"}})",
        R"(["ünïcødé","日本語","😀","\u00e9\ud83d\ude00","\u0000 nul"])",
        R"(["\"\\\/\b\f\n\r\t","\u001f\u007f"])",
        "[1e308,-1e308,5e-324,2.2250738585072014e-308,9007199254740993,0.000001,123.456,1e21]",
        "  {\n \"spaced\" : [ 1 , 2 ] ,\t\"x\":null }  \n",
        R"({"/root/Scene/World/Units/Unit1":{"name":"Unit1","pos_x":10.5,"life":3,"tags":["a","b"]}})",
        deep_ok,
        deep_objects,
    };
    for (const String& doc : docs) {
        SCOPED_TRACE(doc.substr(0, 80));
        for (const String& indent : {String(), String("\t")}) {
            String once = JSON::print(parse_ok(doc), indent);
            String twice = JSON::print(parse_ok(once), indent);
            EXPECT_EQ(once, twice);
        }
    }
    EXPECT_EQ(JSON::print(parse_ok(R"(["\u00e9\ud83d\ude00", "\/"])")), "[\"é😀\",\"/\"]");
}

TEST(Json, MalformedTextGivesAnErrorWithItsLine) {
    struct Case {
        String text;
        int line;
    };
    const Case cases[] = {
        {"", 1},
        {"   \n  ", 2},
        {"{", 1},
        {"[1,2", 1},
        {"[1,2,]", 1},
        {"{\"a\":1,}", 1},
        {"{\"a\" 1}", 1},
        {"{a:1}", 1},
        {"{\"a\":}", 1},
        {"[1 2]", 1},
        {"\"unterminated", 1},
        {"\"line\nbreak\"", 1},
        {"\"tab\there\"", 1},
        {"\"bad \\x escape\"", 1},
        {"\"\\u12\"", 1},
        {"\"\\ud800\"", 1},
        {"\"\\ud800\\u0041\"", 1},
        {"\"\\udc00\"", 1},
        {"01", 1},
        {"-01", 1},
        {"1.", 1},
        {".5", 1},
        {"+1", 1},
        {"1e", 1},
        {"1e+", 1},
        {"-", 1},
        {"nul", 1},
        {"True", 1},
        {"NaN", 1},
        {"[1] 2", 1},
        {"{}}", 1},
        {"[\n1,\n2,\n@\n]", 4},
        {"{\n\"a\": 1\n\"b\": 2\n}", 3},
        {String(JSON::MAX_DEPTH + 1, '['), 1},
        {String(200000, '['), 1},
        {String(200000, '{'), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        JSONParseResult r = JSON::parse(c.text);
        EXPECT_EQ(r.error, ERR_PARSE_ERROR);
        EXPECT_EQ(r.error_line, c.line);
        EXPECT_FALSE(r.error_string.empty());
        EXPECT_EQ(r.error_string.find('\n'), String::npos);
        // A failed parse hands back nil, never the part read so far.
        EXPECT_TRUE(r.result.is_nil());
    }
    // This text is also unclosed, so the message is checked to show that the depth limit stopped
    // it and not the end of the text.
    EXPECT_NE(JSON::parse(String(JSON::MAX_DEPTH + 1, '[')).error_string.find("too deep"), String::npos);
    JSONParseResult ok = JSON::parse("[1]");
    EXPECT_EQ(ok.error, OK);
    // Lines count from 1, so 0 stands for no error.
    EXPECT_EQ(ok.error_line, 0);
    EXPECT_TRUE(ok.error_string.empty());
}

}  // namespace
}  // namespace mx
