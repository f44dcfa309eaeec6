// XML helper: key numbering, typed attributes, element text, the writer and bad files.
#include "src/lib/Lib_io_xmlParser.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestEnv.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

namespace {

// Checks the XML helper in both directions: files are parsed into nested dictionaries, and
// dictionaries are written out as XML text. The parsing tests mostly go through read(), which puts
// a text into a file of its own and hands back the parser's Variant. A result that parsed holds
// the root element under its name, with attributes and child elements side by side as entries;
// content that cannot be parsed gives nil. googletest builds a new fixture for each test, so the
// parser and the file counter start afresh.
class XmlHelperTest : public testing::Test {
protected:
    Variant read(const String& xml) {
        String path = dir + "/f" + std::to_string(n++) + ".xml";
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before the parser opens it. Binary mode keeps line ends and zero
        // bytes exactly as given.
        std::ofstream(path, std::ios::binary) << xml;
        return xp.xml_2_dictionary(path);
    }
    Lib_io_xmlParser xp;
    String dir = mx::test::make_temp_dir("xmlhelper");
    int n = 0;
};

TEST_F(XmlHelperTest, RepeatedChildrenAreNumberedByEntryCount) {
    Variant d = read(
        "<Content name=\"A\"><MapCells><MapCell row=\"0\"></MapCell><MapCell row=\"1\"></MapCell>"
        "<Building row=\"2\"></Building><MapCell row=\"3\"/></MapCells>"
        "<Players a=\"1\" b=\"2\"><Player n=\"p1\"></Player><Player n=\"p2\"></Player></Players>"
        "<Units><Unit/><Unit/><Unit/></Units><Objects></Objects></Content>");
    Dictionary content = d.get("Content").to_dictionary();
    EXPECT_EQ(content.keys(), (Array{"name", "MapCells", "Players", "Units", "Objects"}));
    // A repeated name gets the number of entries its parent already holds, not a count of its own
    // kind. The second MapCell finds one entry and becomes MapCell1; after Building there are
    // three, so the next is MapCell3.
    EXPECT_EQ(content["MapCells"].to_dictionary().keys(), (Array{"MapCell", "MapCell1", "Building", "MapCell3"}));
    EXPECT_EQ(content["MapCells"].get("MapCell3").get("row"), Variant(3));  // a self-closing child is kept
    // Attributes count as entries too: a, b and the first Player make three, hence Player3.
    EXPECT_EQ(content["Players"].to_dictionary().keys(), (Array{"a", "b", "Player", "Player3"}));
    EXPECT_EQ(content["Players"].get("Player3").get("n"), Variant("p2"));
    EXPECT_EQ(content["Units"].to_dictionary().keys(), (Array{"Unit", "Unit1", "Unit2"}));
    EXPECT_TRUE(content["Objects"].is_dictionary());
    EXPECT_TRUE(content["Objects"].to_dictionary().empty());
}

TEST_F(XmlHelperTest, ElementText) {
    // Each child covers one rule: text around a comment, text after a closed child, blanks only,
    // and CDATA.
    Variant d = read("<r><a>  Text  <!-- c -->second</a><b><c></c>\n  after c\n</b><e>\n\t\n</e><f><![CDATA[cd]]></f></r>");
    Dictionary r = d.get("r").to_dictionary();
    EXPECT_EQ(r["a"].get("txtContent"), Variant("Text"));  // later text is dropped
    EXPECT_FALSE(r["b"].has("txtContent"));
    EXPECT_EQ(r["b"].get("c").get("txtContent"), Variant("after c"));  // to the element opened last
    // Text made only of white space leaves no entry, so indented files do not fill up with blank
    // txtContent values.
    EXPECT_FALSE(r["e"].has("txtContent"));
    EXPECT_FALSE(r["f"].has("txtContent"));
    EXPECT_EQ(read("<r>&lt;Roma &amp; Veii&gt;</r>").get("r").get("txtContent"), Variant("<Roma & Veii>"));
}

TEST_F(XmlHelperTest, AttributeTyping) {
    struct Case {
        const char* text;
        Variant want;
    };
    // Only a text that is a number from end to end changes type, so "12a" and " 1" stay text. Case
    // matters: "1e3" is a real but "1E3" is not a number, and "True" is not a boolean. The
    // twenty-digit value does not fit 64 bits and becomes a real.
    const Case cases[] = {
        {"-5", -5},          {"+5", 5},         {"007", 7},          {"1.5", 1.5},      {".5", 0.5},
        {"1e3", 1000.0},     {"1E3", "1E3"},    {"-2.5e-1", -0.25},  {"true", true},    {"false", false},
        {"True", "True"},    {"-", "-"},        {"+", "+"},          {"", ""},          {"1.2.3", "1.2.3"},
        {"1e", "1e"},        {"5.", 5.0},       {"1805", 1805},      {"12a", "12a"},    {" 1", " 1"},
        {"99999999999999999999", 1e20},
    };
    for (const auto& c : cases) {
        Variant v = Lib_io_xmlParser::typed_value(c.text);
        // The type is compared separately, so a 5 in place of 5.0 is caught even if the two values
        // count as equal.
        EXPECT_EQ(v.get_type(), c.want.get_type()) << c.text;
        EXPECT_EQ(v, c.want) << c.text;
    }
    Variant d = read("<u row=\"3\" life=\"1.5\" cpu=\"true\" name=\"1805\"/>");
    EXPECT_EQ(d.get("u"), Variant(Dictionary{{"row", 3}, {"life", 1.5}, {"cpu", true}, {"name", 1805}}));
}

TEST_F(XmlHelperTest, WriterLayout) {
    // Nested dictionaries become child elements, indented two spaces a level, while plain values
    // become attributes.
    Dictionary d{{"Content", Dictionary{{"name", "A"}, {"Units", Dictionary{{"Unit", Dictionary{{"name", "B"}}}}}}}};
    EXPECT_EQ(xp.dictionary_2_xml(d, ""),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Content name=\"A\" >\n"
              "  <Units >\n"
              "    <Unit name=\"B\" >\n"
              "    </Unit>\n"
              "  </Units>\n"
              "</Content>\n");
    EXPECT_EQ(xp.dictionary_2_xml(Variant(), ""), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // An empty dictionary is written as the attribute text "{}" rather than as a child, and
    // txtContent goes on a line of its own without the indent.
    Dictionary e{{"flag", true}, {"n", 2.0}, {"empty", Dictionary()}, {"txtContent", "hello"}};
    EXPECT_EQ(xp.dictionary_2_xmlNode("E", e, "\t"), "\t<E flag=\"True\" n=\"2\" empty=\"{}\" >\nhello\n\t</E>\n");
}

TEST_F(XmlHelperTest, WrittenTextReadsBack) {
    // An XML reader turns a raw tab or line feed inside an attribute into a space, so note
    // survives only if the writer escapes them.
    Dictionary unit{{"name", "Tom & \"Jerry\" <1>"}, {"note", "a\tb\nc"}, {"row", 4}, {"txtContent", "x < y & z"}};
    Dictionary d{{"Content", Dictionary{{"name", "Veii's <war>"}, {"Units", Dictionary{{"Unit", unit}}}}}};
    String path = dir + "/out.xml";
    std::ofstream(path, std::ios::binary) << xp.dictionary_2_xml(d, "");
    Variant back = xp.xml_2_dictionary(path);
    EXPECT_EQ(back, Variant(d)) << xp.dictionary_2_xml(d, "");
}

TEST_F(XmlHelperTest, MissingEmptyTruncatedAndBinaryFiles) {
    testing::internal::CaptureStdout();
    Variant missing = xp.xml_2_dictionary(dir + "/none.xml");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "XML file:" + dir + "/none.xml does no exists.\n");
    EXPECT_TRUE(missing.is_dictionary());
    EXPECT_TRUE(missing.to_dictionary().empty());

    // The length 11 is needed because the binary sample contains zero bytes, where a plain C
    // string would end. The last text is refused for having two root elements.
    const String bad[] = {"", "<Content name=\"A\"><MapCells><MapCell row=\"1\">", String("\x89PNG\r\n\x1a\n\0\0\xff", 11),
                          "<Content>\n<Units></Content>", "<a/><b/>"};
    for (const String& text : bad) {
        testing::internal::CaptureStderr();
        Variant v = read(text);
        String err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(v.is_nil()) << text;
        EXPECT_NE(err.find("Error parsing XML file '" + dir + "/f"), String::npos) << err;
        EXPECT_NE(err.find("(around line "), String::npos) << err;
    }
    // The end tag on the second line does not match the open Units, and that is the line the
    // message must give.
    testing::internal::CaptureStderr();
    read("<Content>\n<Units></Content>");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("(around line 2)."), String::npos);
}

TEST_F(XmlHelperTest, SampleScenario) {
    // The path is relative, so the test has to run from the folder that contains assets.
    Variant d = xp.xml_2_dictionary("assets/data/gameMap_Allia.xml");
    Dictionary content = d.get("Content").to_dictionary();
    EXPECT_EQ(content["rows"], Variant(6));
    EXPECT_TRUE(content["MapDescription"].get("txtContent").to_string().rfind("Battle of the Allia", 0) == 0);
    EXPECT_TRUE(content["MapCells"].has("Building"));
    EXPECT_TRUE(content["Units"].has("Unit"));
    testing::internal::CaptureStdout();
    xp.test();
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("dictionary_2_xml:\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Content name=\"Allia\" "), String::npos);
    EXPECT_NE(out.find("dictionary_2_json:\n{\"Content\":{\"name\":\"Allia\""), String::npos);
}

}  // namespace
