// The Bluetooth LE plug-in slot and the hexadecimal command texts the plug-ins write.
#include "engine/bluetooth/BlePlugin.h"

#include <gtest/gtest.h>

namespace {

using mx::BlePlugin;
using mx::PackedByteArray;

// Checks two separate jobs of the plug-in class: turning hexadecimal text into bytes, and the one
// installed slot together with creation by class name.
TEST(BlePlugin, CommandTextsAreWholeBytesOfHexadecimal) {
    struct Case {
        const char* text;
        bool ok;
        PackedByteArray bytes;
    };
    const Case cases[] = {
        {"0103000A0035A5DF", true, {0x01, 0x03, 0x00, 0x0A, 0x00, 0x35, 0xA5, 0xDF}},
        {"01060bbf0000ba0a", true, {0x01, 0x06, 0x0B, 0xBF, 0x00, 0x00, 0xBA, 0x0A}},
        {"", false, {}},
        {"010", false, {}},
        {"01 3", false, {}},
        {"0x01", false, {}},
        {"GG", false, {}},
    };
    for (const Case& c : cases) {
        // Starts with a stray byte, so comparing with an empty array shows that a refused text
        // also clears the output.
        PackedByteArray out{9};
        EXPECT_EQ(BlePlugin::hex_to_bytes(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.bytes) << c.text;
    }
}

TEST(BlePlugin, NoneIsInstalledUntilOneIsAndOnlyPluginClassesAreMadeByName) {
    EXPECT_FALSE(BlePlugin::get_installed());
    auto p = BlePlugin::create("BlePlugin");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->bluetoothStatus());  // no adapter: everything off
    BlePlugin::install(p);
    EXPECT_EQ(BlePlugin::get_installed(), p);
    // Installing null empties the slot; it is shared static state, so this also keeps the plug-in
    // from leaking into later tests.
    BlePlugin::install(nullptr);
    EXPECT_FALSE(BlePlugin::get_installed());
    EXPECT_FALSE(BlePlugin::create("Node"));
    EXPECT_FALSE(BlePlugin::create("NoSuchPlugin"));
}

}  // namespace
