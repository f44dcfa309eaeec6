// XML pull reader: the event sequence, attributes, self-closing elements and damaged input.
#include "engine/io/XMLParser.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestEnv.h"

namespace mx {
namespace {

// One line per event: "<name a=v>", "<name/>", "</name>", "T:text", "C:comment", "D:cdata".
String events(XMLParser& p) {
    String out;
    Error e;
    // Stops at the first result other than OK. The events read up to then stay in the text, so a
    // test can see how far the reader got.
    while ((e = p.read()) == OK) {
        switch (p.get_node_type()) {
            case XMLParser::NODE_ELEMENT:
                out += "<" + p.get_node_name();
                for (int i = 0; i < p.get_attribute_count(); ++i)
                    out += " " + p.get_attribute_name(i) + "=" + p.get_attribute_value(i);
                // A self-closing element is marked here because no end event follows it: "<b/>"
                // gives one event, not two.
                out += p.is_empty() ? "/>" : ">";
                break;
            case XMLParser::NODE_ELEMENT_END: out += "</" + p.get_node_name() + ">"; break;
            case XMLParser::NODE_TEXT: out += "T:" + p.get_node_data(); break;
            case XMLParser::NODE_COMMENT: out += "C:" + p.get_node_data(); break;
            case XMLParser::NODE_CDATA: out += "D:" + p.get_node_data(); break;
            default: out += "?"; break;
        }
        // Ends every event visibly, so that one text event cannot be mistaken for two in a row.
        out += "|";
    }
    // Only the regular end of the document counts as success; any other result leaves "ERROR" as
    // the last five characters.
    return e == XMLParser::ERR_FILE_EOF ? out : out + "ERROR";
}

TEST(XMLParser, EventsInDocumentOrder) {
    XMLParser p;
    ASSERT_EQ(p.open_buffer("<?xml version=\"1.0\"?>\n<a x=\"1\" y='&lt;&amp;&quot;'><!--c--><b/>t &gt; u<![CDATA[<d>]]></a>"),
              OK);
    // The XML declaration and the line break after it give no event. Entities are decoded in
    // attributes and text alike, while the CDATA section keeps "<d>" as plain characters.
    EXPECT_EQ(events(p), "<a x=1 y=<&\">|C:c|<b/>|T:t > u|D:<d>|</a>|");
    EXPECT_EQ(p.read(), XMLParser::ERR_FILE_EOF);  // stays at the end
}

TEST(XMLParser, AttributeLookupAndLines) {
    XMLParser p;
    ASSERT_EQ(p.open_buffer("<r>\n\n<u name=\"U1\" row=\"3\"></u></r>"), OK);
    ASSERT_EQ(p.read(), OK);
    ASSERT_EQ(p.read(), OK);  // the blanks between the tags are text
    EXPECT_EQ(p.get_node_type(), XMLParser::NODE_TEXT);
    ASSERT_EQ(p.read(), OK);
    EXPECT_EQ(p.get_node_name(), "u");
    EXPECT_TRUE(p.has_attribute("row"));
    EXPECT_EQ(p.get_named_attribute_value("row"), "3");
    // A missing name and an index out of range both give empty text, so only has_attribute can
    // tell a missing attribute from an empty one.
    EXPECT_EQ(p.get_named_attribute_value("col"), "");
    EXPECT_EQ(p.get_attribute_name(7), "");
    // Lines count from 1, and two line breaks stand before "<u", which gives 3.
    EXPECT_EQ(p.get_current_line(), 3);
}

TEST(XMLParser, DamagedInputIsAnErrorWithItsLine) {
    // In order: a wrong end tag, elements left open, nothing at all, only blanks, binary data, a
    // repeated attribute, a second root element and an unknown entity.
    const char* damaged[] = {
        "<a><b></a>", "<a>\n<b>\n", "", "   ", "\x89PNG\r\n\x1a\n\0\0", "<a x=\"1\" x=\"2\"/>", "<a/><b/>", "<a>&undefined;</a>",
    };
    for (const char* text : damaged) {
        XMLParser p;
        // Opening does not check the content, so even empty text is accepted. Damage shows only
        // when reading.
        EXPECT_EQ(p.open_buffer(text), OK);
        String ev = events(p);
        // The length is tested first because size() is unsigned: subtracting 5 from a shorter
        // length would wrap round and make substr throw.
        EXPECT_TRUE(ev.size() >= 5 && ev.substr(ev.size() - 5) == "ERROR") << text << " -> " << ev;
        EXPECT_FALSE(p.get_error_message().empty()) << text;
        EXPECT_GE(p.get_current_line(), 1) << text;
        // The error stays: reading on neither skips the damage nor turns into a normal end.
        EXPECT_EQ(p.read(), ERR_PARSE_ERROR);
    }
    XMLParser p;
    ASSERT_EQ(p.open_buffer("<a>\n<b>\n</a>"), OK);
    events(p);
    EXPECT_EQ(p.get_current_line(), 3);
}

TEST(XMLParser, NoExternalEntitiesAreFetched) {
    String dir = test::make_temp_dir("xmlparser");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the parser runs.
    std::ofstream(dir + "/secret.txt") << "SECRET";
    XMLParser p;
    ASSERT_EQ(p.open_buffer("<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + dir + "/secret.txt\">]><a>&e;</a>"), OK);
    String ev = events(p);
    EXPECT_EQ(ev.find("SECRET"), String::npos) << ev;
}

TEST(XMLParser, DocumentTypeDeclarationsAreRefusedBeforeAnyEntityIsExpanded) {
    // The first text uses its entity in an attribute and in text; the second declares none, which
    // shows that the declaration alone is enough for a refusal.
    const char* texts[] = {
        "<!DOCTYPE osm [<!ENTITY ent \"Planted\">]><osm><way name=\"&ent;\"/>&ent;</osm>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE osm>\n<osm/>",
    };
    for (const char* text : texts) {
        XMLParser p;
        ASSERT_EQ(p.open_buffer(text), OK);
        String ev = events(p);
        // Nothing stands before "ERROR", so the reader stopped before delivering even the root
        // element.
        EXPECT_EQ(ev, "ERROR") << text;
        EXPECT_EQ(p.get_error_message(), "a document type declaration is not read") << text;
        EXPECT_EQ(p.read(), ERR_PARSE_ERROR);
    }
}

TEST(XMLParser, FilesThroughFileAccess) {
    String dir = test::make_temp_dir("xmlparser");
    XMLParser p;
    EXPECT_EQ(p.open(dir + "/missing.xml"), ERR_FILE_NOT_FOUND);
    // After a failed open there is no document, which reads as a normal end and not as a parse
    // error.
    EXPECT_EQ(p.read(), XMLParser::ERR_FILE_EOF);
    std::ofstream(dir + "/f.xml") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a n=\"caf\xE9\"/>";
    // The parser whose open failed above is used again, so a failure does not spoil it for the
    // next file.
    ASSERT_EQ(p.open(dir + "/f.xml"), OK);
    // The single byte E9 of the ISO-8859-1 file becomes the two bytes C3 A9.
    EXPECT_EQ(events(p), "<a n=caf\xC3\xA9/>|");  // the declared encoding comes back as UTF-8
}

}  // namespace
}  // namespace mx
