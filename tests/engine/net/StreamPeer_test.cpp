// The in-memory stream: all-or-nothing and partial reads, errors, by-name calls.
#include <gtest/gtest.h>

#include "engine/net/StreamPeer.h"

using namespace mx;

// Drives a StreamPeerBuffer with no socket behind it: feed() queues bytes for the readers,
// put_data() collects what is written, and a set error stands in for a failing connection. Reads
// drain one queue from the front, so each expectation depends on what the reads before it left
// there. The last test repeats such calls by name, where a read's error and its bytes come back
// together in one array.
TEST(StreamPeerBuffer, GetDataTakesAllOrNothing) {
    StreamPeerBuffer s;
    s.feed({1, 2, 3});
    PackedByteArray out;
    EXPECT_EQ(s.get_data(4, out), ERR_UNAVAILABLE);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(s.get_available_bytes(), 3);  // nothing was taken
    EXPECT_EQ(s.get_data(2, out), OK);
    EXPECT_EQ(out, (PackedByteArray{1, 2}));
    s.feed({4});
    // A partial read gives what there is: byte 3, left by get_data, and the 4 fed since.
    EXPECT_EQ(s.get_partial_data(10, out), OK);
    EXPECT_EQ(out, (PackedByteArray{3, 4}));
    EXPECT_EQ(s.get_available_bytes(), 0);
    // On an empty stream it is still OK, and out is emptied, not left with the last bytes.
    EXPECT_EQ(s.get_partial_data(10, out), OK);
    EXPECT_TRUE(out.empty());
}

TEST(StreamPeerBuffer, LongStreamsKeepTheirOrder) {
    StreamPeerBuffer s;
    PackedByteArray all;
    for (int i = 0; i < 20000; ++i) all.push_back(uint8_t(i * 7));
    s.feed(all);
    PackedByteArray got, part;
    while (s.get_available_bytes() > 0) {
        ASSERT_EQ(s.get_partial_data(333, part), OK);
        got.insert(got.end(), part.begin(), part.end());
        // 9990 is 30 chunks of 333, so the size is met exactly once, with 10010 bytes still
        // queued; another chunk size could step over it.
        if (got.size() == 9990) s.feed({42});  // bytes arriving mid-way go to the end
    }
    all.push_back(42);
    EXPECT_EQ(got, all);
}

TEST(StreamPeerBuffer, InjectedErrorsTakeAndWriteNothing) {
    StreamPeerBuffer s;
    s.feed({9, 9});
    s.set_read_error(FAILED);
    PackedByteArray out;
    EXPECT_EQ(s.get_partial_data(2, out), FAILED);
    EXPECT_EQ(s.get_data(2, out), FAILED);
    s.set_read_error(OK);
    EXPECT_EQ(s.get_available_bytes(), 2);

    EXPECT_EQ(s.put_data({1, 2}), OK);
    s.set_write_error(ERR_UNAVAILABLE);
    EXPECT_EQ(s.put_data({3}), ERR_UNAVAILABLE);
    EXPECT_EQ(s.take_written(), (PackedByteArray{1, 2}));
    EXPECT_TRUE(s.get_written().empty());
}

TEST(StreamPeerBuffer, BigEndianReadersWaitForWholeValues) {
    StreamPeerBuffer s;
    s.feed({0x12});
    uint16_t v = 0;
    // The lone 0x12 must stay queued, as the next read joins it with 0x34 to make 0x1234.
    EXPECT_FALSE(s.get_u16(v));
    s.feed({0x34, 0xFE});
    EXPECT_TRUE(s.get_u16(v));
    EXPECT_EQ(v, 0x1234);
    uint8_t b = 0;
    EXPECT_TRUE(s.get_u8(b));
    EXPECT_EQ(b, 0xFE);
    EXPECT_FALSE(s.get_u8(b));
}

TEST(StreamPeerBuffer, CallsByName) {
    StreamPeerBuffer s;
    s.call("feed", PackedByteArray{5, 6, 7});
    EXPECT_EQ(s.call("get_available_bytes").to_int(), 3);
    Array r = s.call("get_data", 2).to_array();
    EXPECT_EQ(r[0].to_int(), int(OK));
    EXPECT_EQ(r[1].to_byte_array(), (PackedByteArray{5, 6}));
    // One byte, 7, is left, so asking for five is refused.
    r = s.call("get_data", 5).to_array();
    EXPECT_EQ(r[0].to_int(), int(ERR_UNAVAILABLE));
    EXPECT_EQ(s.call("put_data", PackedByteArray{1}).to_int(), int(OK));
    EXPECT_EQ(s.call("get_status").to_int(), int(StreamPeer::STATUS_CONNECTED));
    s.call("set_status", int(StreamPeer::STATUS_ERROR_HOSTNAME_MISMATCH));
    EXPECT_EQ(s.get_status(), StreamPeer::STATUS_ERROR_HOSTNAME_MISMATCH);
}
