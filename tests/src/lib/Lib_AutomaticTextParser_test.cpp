// Text parser: markers, action expressions, splitting, text files and CSV round trips.
#include "src/lib/Lib_AutomaticTextParser.h"

#include <gtest/gtest.h>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "tests/support/TestEnv.h"

using mx::Array;
using mx::String;
using mx::Variant;

namespace {

class TextParserTest : public testing::Test {
protected:
    // Puts a file into the temporary folder and returns its path for the reading calls.
    String write(const String& name, const String& bytes) { return mx::test::write_file(dir + "/" + name, bytes); }
    Lib_AutomaticTextParser tp;
    String dir = mx::test::make_temp_dir("textparser");
};

TEST_F(TextParserTest, GetInner) {
    struct Case {
        const char *src, *pre, *post, *want;
    };
    // The first case shows that the end marker is looked for from the back, so inner markers stay
    // in the result. A missing prefix means from the start of the text, and a missing postfix
    // means to its end.
    const Case cases[] = {
        {"[*#*]a[*#*]b[*#*]", "[*#*]", "[*#*]", "a[*#*]b"},
        {"xx prova</TD> yy", "<TD>", "</TD>", "xx prova"},
        {"<TD>prova", "<TD>", "</TD>", "prova"},
        {"no markers", "<", ">", "no markers"},
        {"b)a(c", "(", ")", "c"},  // postfix before the prefix: to the end
        {"<TD>prova<\\TD>", "<TD>", "<\\TD>", "prova"},
        {"città(è)", "(", ")", "è"},
    };
    for (const auto& c : cases) EXPECT_EQ(tp.getInner(c.src, c.pre, c.post), c.want) << c.src;
}

TEST_F(TextParserTest, ActionExpressions) {
    EXPECT_EQ(tp.getExprName("MOVE"), "MOVE");
    EXPECT_EQ(tp.getExprName("GO_TO(3;4)"), "GO_TO");
    // The blank before the 4 does not disturb the number, whereas the string array below keeps it.
    EXPECT_EQ(tp.getExprParam("GO_TO(3; 4)", Lib_AutomaticTextParser::PARAM_TYPE_VECTOR2), Variant(mx::Vector2(3, 4)));
    EXPECT_EQ(tp.getExprParam("GO_TO(3; 4)", Lib_AutomaticTextParser::PARAM_TYPE_NONE), Variant("3; 4"));
    EXPECT_EQ(tp.getExprParam("GO_TO(3; 4)", Lib_AutomaticTextParser::PARAM_TYPE_ARRAYSTR), Variant(Array{"3", " 4"}));
    // Numbers are cut toward zero, so -4.5 gives -4, and text that is no number gives 0.
    EXPECT_EQ(tp.getExprParam("GO_TO(3; -4.5;x)", Lib_AutomaticTextParser::PARAM_TYPE_ARRAYINT), Variant(Array{3, -4, 0}));
    EXPECT_TRUE(tp.getExprParam("GO_TO(3; 4)", Lib_AutomaticTextParser::PARAM_TYPE_SPRITE).is_nil());
    // Without a parenthesis there is no parameter at all, which is null and not an empty text.
    EXPECT_TRUE(tp.getExprParam("EAT", Lib_AutomaticTextParser::PARAM_TYPE_NONE).is_nil());
    EXPECT_TRUE(tp.getExprParamStr("EAT").is_nil());
    // With the closing parenthesis missing, the parameter runs to the end of the text.
    EXPECT_EQ(tp.getExprParamStr("EAT(x"), Variant("x"));
    EXPECT_EQ(tp.parseParams("F(;a;)"), (Array{"", "a", ""}));
    // Fewer than two numbers: null and a line, not a crash.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(tp.parseParams2vector("GO_TO(3)").is_nil());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("parseParams2vector"), String::npos);
    // By name, the kind may be left out (none).
    EXPECT_EQ(tp.call("getExprParam", "A(1)"), Variant("1"));
}

TEST_F(TextParserTest, SplittingKeepsEmptyTokens) {
    EXPECT_EQ(tp.splitAlsoBlankToken("a,,b,", ","), (Array{"a", "", "b", ""}));
    // An empty source still gives one token, the empty one.
    EXPECT_EQ(tp.splitAlsoBlankToken("", ","), (Array{""}));
    // An empty separator splits nothing and returns the whole text as one token.
    EXPECT_EQ(tp.splitAlsoBlankToken("a,b", ""), (Array{"a,b"}));
    EXPECT_EQ(tp.splitAlsoBlankToken("a<BR>b", "<BR>"), (Array{"a", "b"}));
    // The line feeds at the start and end of the text add no blank rows.
    EXPECT_EQ(tp.split2DAlsoBlankToken("\n1;2\n3;4\n", "\n", ";"), (Array{Array{"1", "2"}, Array{"3", "4"}}));
    Array table{Array{"1.1", "1.2", "1.3"}, Array{"2.1", "2.2"}};
    // The second row has no column 2, so null holds its place and the result keeps one entry per
    // row.
    EXPECT_EQ(tp.getColumnFrom2DArray(table, 2), (Array{"1.3", Variant()}));
    // Columns come in the order asked for, here 2 before 0, and not in table order.
    EXPECT_EQ(tp.getColumnsFrom2DArray(table, Array{2, 0}), (Array{Array{"1.3", "1.1"}, Array{Variant(), "2.1"}}));
}

TEST_F(TextParserTest, MissingFilesGiveNull) {
    String missing = dir + "/nothing.txt";
    EXPECT_TRUE(tp.fillFromFileToString(missing).is_nil());
    EXPECT_TRUE(tp.fillFromFileToRawString(missing).is_nil());
    EXPECT_TRUE(tp.fillFromFileToArray(missing).is_nil());
    EXPECT_TRUE(tp.fillFromCSVFileToArray(missing, ",").is_nil());
    EXPECT_TRUE(tp.fillFromFileToString("res://no/such/file.txt").is_nil());
}

TEST_F(TextParserTest, ReadingTexts) {
    String f = write("t.txt", "l1\r\nl2\n\nl3\n");
    // CR LF pairs become single line feeds here, while the raw reading below keeps them.
    EXPECT_EQ(tp.fillFromFileToString(f), Variant("l1\nl2\n\nl3\n"));
    EXPECT_EQ(tp.fillFromFileToRawString(f), Variant("l1\r\nl2\n\nl3\n"));
    // The final line feed yields a last empty element, so four line feeds give five elements.
    EXPECT_EQ(tp.fillFromFileToArray(f), Variant(Array{"l1", "l2", "", "l3", ""}));
    // An empty file gives an empty text, which callers can tell from the null of a missing file.
    EXPECT_EQ(tp.fillFromFileToString(write("e.txt", "")), Variant(""));

    // Binary content: ill-formed UTF-8 becomes U+FFFD, so every text operation stays defined.
    String bin("\xFF\xFE\x00\x80 ok \xC3\xA8", 10);
    Variant text = tp.fillFromFileToString(write("b.bin", bin));
    ASSERT_TRUE(text.is_string());
    // Each of the three ill-formed bytes grows to the three bytes of U+FFFD, so 10 bytes become
    // 16. The zero byte stays, which is why the lengths are given explicitly.
    EXPECT_EQ(text.as_string_ref(), String("\xEF\xBF\xBD\xEF\xBF\xBD\0\xEF\xBF\xBD ok \xC3\xA8", 16));
    EXPECT_EQ(tp.fillFromFileToRawString(write("b2.bin", bin)).as_string_ref(), bin);
    EXPECT_TRUE(tp.fillFromCSVFileToArray(write("b3.bin", bin), ",").is_array());
}

TEST_F(TextParserTest, CsvReading) {
    String f = write("c.csv", "a,b\n\nc,\n");
    // The blank line is skipped, but the separator after c still opens an empty second cell.
    EXPECT_EQ(tp.fillFromCSVFileToArray(f, ","), Variant(Array{Array{"a", "b"}, Array{"c", ""}}));
    // Plain cells are taken as they stand, stray quotes included.
    f = write("q.csv", "\"x,y\n\"a\"b,c\n");
    EXPECT_EQ(tp.fillFromCSVFileToArray(f, ","), Variant(Array{Array{"\"x", "y"}, Array{"\"a\"b", "c"}}));
    // The separator may be several characters long, and one at the end of the row adds an empty
    // cell.
    EXPECT_EQ(Lib_AutomaticTextParser::csv_parse("1@#@2@#@\n", "@#@"), (Array{Array{"1", "2", ""}}));
}

TEST_F(TextParserTest, CsvRoundTripOfAwkwardCells) {
    // These cells hold what could break a row apart: the separator, quotes, a line feed and a
    // leading quote. The row with a single empty cell must not end up as a blank line, because the
    // reader skips those.
    Array table{
        Array{"plain", 1, 2.5, true},
        Array{"a,b", "say \"hi\"", "two\nlines", "\"lead"},
        Array{""},
        Array{"<&>", "", Variant()},
    };
    String f = dir + "/round.csv";
    tp.writeToFormattedFile(table, Lib_AutomaticTextParser::ROWSEPARATOR_CSV, Lib_AutomaticTextParser::COLUMNSEPARATOR_CSV, f);
    // The text form loses the types: numbers come back as strings, true as "True" and null as
    // "Null".
    Array want{
        Array{"plain", "1", "2.5", "True"},
        Array{"a,b", "say \"hi\"", "two\nlines", "\"lead"},
        Array{""},
        Array{"<&>", "", "Null"},
    };
    EXPECT_EQ(tp.fillFromCSVFileToArray(f, ","), Variant(want));
    // Rows of plain cells are written unquoted, each followed by the row separator.
    tp.writeToFormattedFile(Array{Array{1, 2}, Array{3}}, "|", ";", f);
    EXPECT_EQ(tp.fillFromFileToString(f), Variant("1;2|3|"));
    // Null instead of a table leaves no file to read, so the reading below gives null.
    tp.writeToFormattedFile(Variant(), "\n", ",", dir + "/none.csv");
    EXPECT_TRUE(tp.fillFromFileToString(dir + "/none.csv").is_nil());
}

TEST_F(TextParserTest, WritingFailsWithALine) {
    testing::internal::CaptureStdout();
    // The missing folder is not created; the failure is reported by a printed line.
    tp.writeToTextFile(dir + "/no/such/dir/f.txt", "x");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Lib_AutomaticTextParser: Error writing file:" + dir + "/no/such/dir/f.txt\n");
    tp.writeToTextFile(dir + "/w.txt", "no line feed");
    // The text is written as given, without a line feed added at the end.
    EXPECT_EQ(tp.fillFromFileToRawString(dir + "/w.txt"), Variant("no line feed"));
}

TEST_F(TextParserTest, TextForms) {
    // Null prints as one blank, which follows the ", " between cells and makes two blanks before
    // the line feed.
    EXPECT_EQ(tp.array2Dim_2_Str(Array{Array{1, Variant()}}), "1,  \n");
    EXPECT_EQ(tp.array1Dim_2_Str(Array{"a", 2.0, false}), "a, 2, False");
    EXPECT_EQ(tp.array1Dim_2_Str(Variant()), "");
    EXPECT_EQ(tp.array2Dim_2_Str(Variant()), "");
    // Each two-dimensional block is followed by a line feed. The first gives "1\n" and one more,
    // and the empty second block gives just its own.
    EXPECT_EQ(tp.array3Dim_2_Str(Array{Array{Array{1}}, Array{}}), "1\n\n\n");
    // Null passes through as null instead of becoming the text "Null".
    EXPECT_TRUE(tp.prepareStrForTxtFile(Variant()).is_nil());
    EXPECT_EQ(tp.prepareStrForTxtFile(3.0), Variant("3"));
}

// The self-test writes "txtFile.txt" in the resources: here a temporary resource folder.
class TextParserSelfTest : public TextParserTest {
protected:
    // Saves the old root before replacing it, so that TearDown can put it back.
    void SetUp() override {
        saved_root_ = mx::Paths::get_resource_root();
        res_ = mx::test::make_temp_dir("res");
        mx::Paths::set_resource_root(res_);
    }
    // The root is set through a static call and outlives the fixture; without this step later
    // tests would look for resources in the temporary folder.
    void TearDown() override { mx::Paths::set_resource_root(saved_root_); }
    String saved_root_, res_;
};

TEST_F(TextParserSelfTest, SelfTestPrintsAndReadsBack) {
    testing::internal::CaptureStdout();
    tp.test();
    String out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(mx::FileAccess::file_exists(res_ + "/txtFile.txt"));
    EXPECT_NE(out.find("splitAlsoBlankToken(source, separator)\n0<ETRUSCAN>\n"), String::npos);
    EXPECT_NE(out.find("7<GREEK>\nprova\n"), String::npos);
    // The rows lack their middle cells, as the self-test prints the first and third columns.
    EXPECT_NE(out.find("1.1, 1.3\n2.1, 2.3\n3.1, 3.3\n"), String::npos);
}

}  // namespace
