// JSON helper: files and texts, the readable print, grouping by category, vector lists.
#include "src/lib/Lib_io_jsonParser.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestEnv.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// The second argument is the index of the category column. That column is taken out of each row,
// and the first value left becomes the key within the category: {0, "Category1", "Item1.1"} is
// found as d["Category1"][0] and reads {0, "Item1.1"}.
TEST(Lib_io_jsonParser, GroupsRowsByCategory) {
    Lib_io_jsonParser jp;
    Array table{Array{0, "Category1", "Item1.1"}, Array{2, "Category2", "Item2.1"}, Array{1, "Category1", "Item1.2"},
                Array{3, "Category2", "Item2.2"}, Array{1, "Category1", "Item1.2b"}};
    Dictionary d = jp.array_2_dictionary(table, 1);
    ASSERT_EQ(d.size(), 2);
    EXPECT_EQ(d.keys(), (Array{"Category1", "Category2"}));
    Dictionary c1 = d["Category1"].to_dictionary();
    EXPECT_EQ(c1.keys(), (Array{0, 1}));
    EXPECT_EQ(c1[0], Variant(Array{0, "Item1.1"}));
    EXPECT_EQ(c1[1], Variant(Array{1, "Item1.2b"}));  // a repeated key replaces the row
    EXPECT_EQ(d["Category2"].to_dictionary()[3], Variant(Array{3, "Item2.2"}));
    // The rows are copies: the table stays as it was.
    EXPECT_EQ(table[0], Variant(Array{0, "Category1", "Item1.1"}));
    // A nil table gives an empty dictionary, and so does a row too short to have the category
    // column.
    EXPECT_TRUE(jp.array_2_dictionary(Variant(), 1).empty());
    EXPECT_TRUE(jp.array_2_dictionary(Array{Array{1}}, 1).empty());
}

TEST(Lib_io_jsonParser, ReadablePrint) {
    Lib_io_jsonParser jp;
    Dictionary d{{"a", "x"}, {"b", Array{1, "y"}}};
    // This print is for reading and cannot be parsed back: keys are quoted but text values are
    // not, and list items after the first start at the line's beginning.
    EXPECT_EQ(jp.dictionary_2_json_prettyFormatted(d, "  "), "  {\n    \"a\": x,\n    \"b\": [1,\ny]\n  }");
    // Entries are indented twice as far as their brace. With one space the outer brace stands at 1
    // and its entries at 2; the nested brace stands at 3 and its entries at 6.
    Dictionary nested{{"n", Dictionary{{"k", true}}}, {"z", Variant()}, {"r", 2.5}};
    EXPECT_EQ(jp.dictionary_2_json_prettyFormatted(nested, " "),
              " {\n  \"n\": \n   {\n      \"k\": true\n   },\n  \"z\": null,\n  \"r\": 2.5\n }");
    // Nil prints as braces around a line that holds only the indent.
    EXPECT_EQ(jp.dictionary_2_json_prettyFormatted(Variant(), " "), " {\n  \n }");
}

TEST(Lib_io_jsonParser, CompactPrintAndParse) {
    Lib_io_jsonParser jp;
    Dictionary d{{"b", 1}, {"a", Array{true, "t"}}};
    // Keys keep the order of insertion, "b" before "a", and the tab passed as second argument does
    // not show in the result.
    EXPECT_EQ(jp.dictionary_2_json(d, "\t"), "{\"b\":1,\"a\":[true,\"t\"]}");
    testing::internal::CaptureStdout();
    // Nil is not an error for the caller: it gets the text of an empty object, and the message
    // goes to standard output.
    EXPECT_EQ(jp.dictionary_2_json(Variant(), ""), "{\n}\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Lib_io_jsonParser:dictionary_2_json:The dictionary is null!\n");
    Variant back = jp.jsonStr_2_dictionary(jp.dictionary_2_json(d, ""));
    EXPECT_EQ(back.get("b").get_type(), Variant::REAL);  // every number comes back a real
    // Equality holds although d has the integer 1 and the parsed copy the real 1.0, since numbers
    // compare by value.
    EXPECT_EQ(back, Variant(d));
    EXPECT_TRUE(jp.jsonStr_2_dictionary("{\"a\":").is_nil());
}

TEST(Lib_io_jsonParser, FilesMissingEmptyTruncatedOrBinary) {
    Lib_io_jsonParser jp;
    String dir = mx::test::make_temp_dir("json");
    testing::internal::CaptureStdout();
    // A missing file gives an empty dictionary, while a file that cannot be parsed gives nil, so
    // callers can tell the two apart.
    Variant missing = jp.json_2_dictionary(dir + "/none.json");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "JSON file:" + dir + "/none.json does no exists.\n");
    EXPECT_TRUE(missing.is_dictionary());
    EXPECT_TRUE(missing.to_dictionary().empty());

    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(dir + "/ok.json") << "{\"/root/Scene/Units/U1\":{\"name\":\"U1\",\"_x\":64}}";
    Variant ok = jp.json_2_dictionary(dir + "/ok.json");
    // The key contains slashes but is looked up as a single key, not as a path.
    EXPECT_EQ(ok.get("/root/Scene/Units/U1").get("_x"), Variant(64.0));

    const char* bad[] = {"", "{\"a\": [1, 2", "\x89PNG\r\n\x1a\n\xff\xfe"};
    for (const char* text : bad) {
        // Truncating makes each text replace the previous one, and binary mode keeps its bytes
        // unchanged.
        std::ofstream(dir + "/bad.json", std::ios::binary | std::ios::trunc) << text;
        // The output is captured and dropped; its wording is not part of the test.
        testing::internal::CaptureStdout();
        Variant v = jp.json_2_dictionary(dir + "/bad.json");
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(v.is_nil()) << text;
    }
}

TEST(Lib_io_jsonParser, TablesAndVectorLists) {
    Lib_io_jsonParser jp;
    Dictionary d{{"name", "A"}, {"n", 3}, {"sub", Dictionary{{"x", 1}}}, {"ok", false}};
    // Values become text, so 3 turns into "3" and false into "False", and the entry holding a
    // nested dictionary is left out.
    EXPECT_EQ(jp.dictionary_2_array(d), (Array{Array{"name", "A"}, Array{"n", "3"}, Array{"ok", "False"}}));
    Array points{Vector2(1, 2), Vector2(3.5, -4)};
    Array pairs = jp.convertVectorArray_2_2D(points);
    EXPECT_EQ(pairs, (Array{Array{1.0, 2.0}, Array{3.5, -4.0}}));
    EXPECT_EQ(jp.convert2D_2_VectorArray(pairs), points);
    // A row with one number still makes a vector, with 0 for the absent y.
    EXPECT_EQ(jp.convert2D_2_VectorArray(Array{Array{1}}), (Array{Vector2(1, 0)}));
    EXPECT_EQ(Lib_io_jsonParser::JSON_HEADER_DICTIONARY()["format_child"], Variant("ID_LABEL"));
    // The constants can also be read by name through get().
    EXPECT_EQ(jp.get("JSON_HEADER_SECTION"), Variant("<json>"));
}

}  // namespace
