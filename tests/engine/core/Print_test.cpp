// Printed lines: valid UTF-8 as it stands, any other byte escaped.
#include <gtest/gtest.h>

#include "engine/core/Print.h"

namespace mx {
namespace {

std::string printed(const std::string& line) {
    testing::internal::CaptureStdout();
    print_line(line);
    return testing::internal::GetCapturedStdout();
}

TEST(PrintLine, BytesThatAreNotUtf8AreEscaped) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain text", "plain text\n"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\n"},
        {"caf\xe9!", "caf\\xe9!\n"},                           // Latin-1
        {"\xff\xfe", "\\xff\\xfe\n"},                          // never UTF-8
        {"a\xc3", "a\\xc3\n"},                                 // cut at the end
        {"\xc0\xaf", "\\xc0\\xaf\n"},                          // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80\n"},                 // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80\n"},        // above U+10FFFF
        {"\xe2\x82x", "\\xe2\\x82x\n"},                        // a broken sequence
    };
    for (const Case& c : cases) EXPECT_EQ(printed(c.in), c.out) << c.in;
    testing::internal::CaptureStderr();
    print_error("bad \x80 byte");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "bad \\x80 byte\n");
}

}  // namespace
}  // namespace mx
