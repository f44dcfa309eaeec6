// The simulated station behind the plug-in interface: its realtime frame read by the landed
// decoder, replies cut into notifications, its commands, and what it refuses.
#include "src/lib/Bluetooth/SimulatedBleStation.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/SceneTree.h"
#include "src/lib/Bluetooth/BluettiACMax/Bluetooth_Bluetti_AcMax.h"
#include "tests/src/lib/LinksCapture.h"

namespace {

using mx::Array;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

// One captured signal with its first argument; further arguments are dropped.
struct Seen {
    String signal;
    Variant arg;
};

class StationTest : public testing::Test {
protected:
    // Hooks a recorder to each signal named in EVENTS. It reads a[0] without a size check, so a
    // signal on that list must carry at least one argument.
    void SetUp() override {
        station = std::make_shared<SimulatedBleStation>();
        for (const char* e : mx::BlePlugin::EVENTS)
            station->connect_fn(e, nullptr, [this, e](const Array& a) { seen.push_back({e, a[0]}); });
    }
    // Steps one frame so that due events fire, then hands over what was recorded and leaves seen
    // empty. The next call therefore returns new events, not old ones.
    std::vector<Seen> take() {
        tree.step_frames(1);
        return std::exchange(seen, {});
    }
    mx::SceneTree tree;
    std::shared_ptr<SimulatedBleStation> station;
    std::vector<Seen> seen;
};

TEST_F(StationTest, ThePollIsAnsweredWithTheReadingInPiecesThatTheDecoderReads) {
    station->battery_percent = 41;
    station->piece_size = 20;
    station->connect(station->device_address);
    station->subscribeToCharacteristic(SimulatedBleStation::SERVICE_UUID, SimulatedBleStation::NOTIFY_UUID,
                                       SimulatedBleStation::CCC_DESCRIPTOR);
    // Drops the events of connecting and subscribing, so that the counts below belong to the poll
    // alone.
    take();
    EXPECT_TRUE(seen.empty());
    station->writeBytesToCharacteristic(SimulatedBleStation::SERVICE_UUID, SimulatedBleStation::WRITE_UUID, "0103000A0035A5DF");
    // The write itself queues one confirmation and six pieces of the reply.
    EXPECT_EQ(station->pending_events(), 7);  // nothing before the next frame
    auto events = take();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].signal, "_on_characteristic_write");  // the confirmation first
    PackedByteArray frame;
    for (size_t i = 1; i < events.size(); ++i) {
        EXPECT_EQ(events[i].signal, "_on_characteristic_read");
        PackedByteArray piece = events[i].arg.to_dictionary()["bytes"].to_byte_array();
        // The reply has 111 bytes: pieces 1 to 5 carry 20 each and the sixth carries the remaining
        // 11.
        EXPECT_EQ(piece.size(), i < 6 ? 20u : 11u);
        frame.insert(frame.end(), piece.begin(), piece.end());
    }
    Bluetooth_Bluetti_AcMax decoder;
    Array reading = decoder.decode_msg_data(frame);
    ASSERT_EQ(reading.size(), 7);
    EXPECT_EQ(reading[0].to_array()[1].to_string(), "AC200M");
    EXPECT_EQ(reading[3].to_array()[1].to_string(), "2115");
    EXPECT_EQ(reading[6].to_array()[1].to_string(), "41");
    EXPECT_FALSE(decoder.check_msg_realtime_corruption(reading));
    // A fresh station is compared here, because this one's battery_percent was changed to 41.
    EXPECT_EQ(SimulatedBleStation::make_realtime_frame(), SimulatedBleStation().realtime_frame());

    // AC off: the register echoed, the next frame reads 0 W on the AC output.
    station->writeBytesToCharacteristic(SimulatedBleStation::SERVICE_UUID, SimulatedBleStation::WRITE_UUID, "01060BBF0000BA0A");
    // The command is eight bytes long, so its echo fits into one piece of 20 and makes two events
    // with the confirmation.
    events = take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(station->ac_output_on);
    EXPECT_EQ(decoder.decode_msg_realtime_dataDict(station->realtime_frame())["ac_out"].to_int(), 0);
}

TEST_F(StationTest, RefusesWhatARealStationWouldNotTake) {
    LinksCapture quiet;
    // Writes and drains in one step, so each check sees just the events of its own command.
    // Indexing the result with [0] relies on at least one event coming back.
    auto write = [&](const String& uuid, const String& cmd) {
        station->writeBytesToCharacteristic(SimulatedBleStation::SERVICE_UUID, uuid, cmd);
        return take();
    };
    EXPECT_EQ(write(SimulatedBleStation::WRITE_UUID, "0103000A0035A5DF")[0].signal, "_on_debug_message");  // not connected
    station->connect(station->device_address);
    take();
    // Without a subscription a poll is confirmed but its reply sends no notification.
    EXPECT_EQ(write(SimulatedBleStation::WRITE_UUID, "0103000A0035A5DF").size(), 1u);
    // Service and characteristic are right here, so the descriptor alone causes the refusal.
    station->subscribeToCharacteristic(SimulatedBleStation::SERVICE_UUID, SimulatedBleStation::NOTIFY_UUID, "descr1");
    EXPECT_FALSE(station->subscribed);
    EXPECT_EQ(take()[0].signal, "_on_debug_message");
    station->subscribeToCharacteristic(SimulatedBleStation::SERVICE_UUID, SimulatedBleStation::NOTIFY_UUID,
                                       SimulatedBleStation::CCC_DESCRIPTOR);
    EXPECT_TRUE(station->subscribed);
    EXPECT_EQ(write(SimulatedBleStation::WRITE_UUID, "0103000A0035A5DE").size(), 1u);  // bad CRC: confirmed, unanswered
    // The poll is well formed, so the refusal comes from the characteristic it is written to.
    EXPECT_EQ(write(SimulatedBleStation::NOTIFY_UUID, "0103000A0035A5DF")[0].signal, "_on_debug_message");
    EXPECT_EQ(write(SimulatedBleStation::WRITE_UUID, "01XX")[0].signal, "_on_debug_message");
    EXPECT_EQ(station->polls_answered, 0);
    // Of the five writes, the unsubscribed poll and the one with the bad CRC were recorded. The
    // three that gave a debug message were not.
    EXPECT_EQ(station->writes.size(), 2);

    // Scripted statuses in order, then "connected"; an unknown address never connects.
    station->connect_statuses = Array{Variant("133"), Variant("8")};
    // Each connect uses up one scripted status, so the third call finds the list empty and
    // succeeds.
    for (const char* want : {"133", "8", "connected"}) {
        station->connect(station->device_address);
        EXPECT_EQ(take()[0].arg.to_string(), want);
    }
    station->connect("00:00:00:00:00:00");
    EXPECT_EQ(take()[0].arg.to_string(), "133");
}

TEST_F(StationTest, EventsWaitForTheirDelayOnTheVirtualClock) {
    station->delay_ms = 500;
    station->scan();
    tree.step_frames(20);  // 333 ms
    EXPECT_TRUE(seen.empty());
    // 32 frames in all are about 533 ms, just past the delay of 500 ms.
    tree.step_frames(12);
    // Both events share one delay; if the delays added up, the second would not be due before 1000
    // ms.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].arg.to_dictionary()["name"].to_string(), "AC200M2237000012345");
    EXPECT_EQ(seen[1].signal, "_on_scan_completed");
}

}  // namespace
