// The MIDI stream: queued event buffers play into the synthesiser at exact
// frames of the mix, follow tempo changes, pause, stop and notify.
#include <gtest/gtest.h>

#include <thread>

#include "platform/audio_midi_stream.h"
#include "support/recording_synth.h"
#include "support/sound_fixtures.h"

namespace {

using plat::MidiStream;
using plat::MidiStreamResult;
using test::Bytes;
using test::RecordingSynth;
using test::SynthEvent;

// Event records, as a player writes them.
struct Records {
    Bytes bytes;
    // Each record is three little-endian 32-bit words: the delta in ticks, a zero word and the
    // event word.
    Records& record(std::uint32_t delta, std::uint32_t event)
    {
        test::putLe32(bytes, delta);
        test::putLe32(bytes, 0);
        test::putLe32(bytes, event);
        return *this;
    }
    Records& shortMsg(std::uint32_t delta, std::uint32_t message, std::uint32_t flags = 0)
    {
        // The event word carries the kind flag, any extra flags and the packed message in its low
        // bytes.
        return record(delta, plat::kMidiEventShort | flags | message);
    }
    Records& tempo(std::uint32_t delta, std::uint32_t microsPerQuarter)
    {
        return record(delta, plat::kMidiEventTempo | microsPerQuarter);
    }
    Records& sysex(std::uint32_t delta, const Bytes& message)
    {
        // A long record carries its byte count in the event word, then the bytes, padded with
        // zeros to a multiple of 4: a 6-byte message takes 8.
        record(delta, plat::kMidiEventLong | static_cast<std::uint32_t>(message.size()));
        bytes.insert(bytes.end(), message.begin(), message.end());
        while (bytes.size() % 4 != 0) {
            bytes.push_back(0);
        }
        return *this;
    }
};

constexpr std::uint32_t noteOn(int key)
{
    // Status in the low byte, key in the next, velocity 100 in the third: key 60 gives 0x643C90.
    return 0x90 | (static_cast<std::uint32_t>(key) << 8) | (100u << 16);
}
SynthEvent noteOnAt(std::uint64_t frame, int key)
{
    // The synth records the frame and the message bytes in wire order.
    return {frame, {0x90, static_cast<std::uint8_t>(key), 100}};
}

struct StreamFixture : ::testing::Test {
    std::shared_ptr<RecordingSynth> synth = std::make_shared<RecordingSynth>();
    MidiStream stream{synth};

    // Mixing is what moves the stream's clock; the samples are thrown away.
    void render(std::size_t frames)
    {
        std::vector<float> out(frames * 2);
        stream.mix(out.data(), frames);
    }
};

// At 96 ticks per quarter and 500000 us per quarter a tick is 229.6875 frames.
TEST_F(StreamFixture, EventsPlayAtTheFramesOfTheirTicks)
{
    stream.setTimeDivision(96);
    ASSERT_EQ(stream.out(0, Records{}
                                .shortMsg(0, noteOn(60))
                                .shortMsg(96, noteOn(62))
                                .shortMsg(1, noteOn(64))
                                .bytes),
              MidiStreamResult::Ok);
    stream.restart();
    render(30000);
    // Tick 96 is 96 × 229.6875 = 22050 frames; tick 97 is 22279.6875, which lands on frame 22279.
    EXPECT_EQ(synth->events(),
              (std::vector<SynthEvent>{noteOnAt(0, 60), noteOnAt(22050, 62), noteOnAt(22279, 64)}));
}

TEST_F(StreamFixture, TempoChangesMoveTheLaterEvents)
{
    stream.setTimeDivision(96);
    // From tick 96 on a quarter lasts 250000 us: 96 ticks are 11025 frames.
    stream.out(0, Records{}
                      .tempo(96, 250000)
                      .shortMsg(96, noteOn(60))
                      .tempo(0, 1000000)
                      .shortMsg(48, noteOn(61))
                      .bytes);
    stream.restart();
    render(60000);
    // The first 96 ticks run at the default tempo, 22050 frames, then 11025 more give 33075; at
    // 1000000 us a quarter, 48 ticks take half a second, 22050 frames.
    EXPECT_EQ(synth->events(),
              (std::vector<SynthEvent>{noteOnAt(33075, 60), noteOnAt(33075 + 22050, 61)}));
}

TEST_F(StreamFixture, SmpteDivisionCountsTicksPerSecond)
{
    // 25 frames per second, 40 ticks per frame: 1000 ticks a second.
    stream.setTimeDivision(static_cast<std::uint16_t>((0x100 - 25) << 8 | 40));
    stream.out(0, Records{}.tempo(0, 100000).shortMsg(500, noteOn(60)).bytes);
    stream.restart();
    render(30000);
    EXPECT_EQ(synth->events(), std::vector<SynthEvent>{noteOnAt(22050, 60)});
}

TEST_F(StreamFixture, PauseHoldsThePositionAndSilences)
{
    stream.setTimeDivision(96);
    stream.out(0, Records{}.shortMsg(96, noteOn(60)).bytes);
    stream.restart();
    render(1000);
    stream.pause();
    EXPECT_EQ(synth->soundOffs(), 1);
    render(5000);
    stream.restart();
    render(30000);
    // The 5000 frames mixed while paused do not advance the stream, so the note falls 5000 frames
    // late in mix time.
    EXPECT_EQ(synth->events(), std::vector<SynthEvent>{noteOnAt(22050 + 5000, 60)});
}

TEST_F(StreamFixture, StopDropsBuffersAndStartsAgainFromTickZero)
{
    stream.setTimeDivision(96);
    stream.out(0, Records{}.tempo(0, 250000).shortMsg(96, noteOn(60)).bytes);
    stream.out(1, Records{}.shortMsg(96, noteOn(61)).bytes);
    stream.restart();
    render(1000);
    stream.stop();
    EXPECT_FALSE(stream.isQueued(0));
    EXPECT_FALSE(stream.isQueued(1));
    render(1000);
    // The default tempo again, counted from the restart.
    stream.out(0, Records{}.shortMsg(96, noteOn(62)).bytes);
    stream.restart();
    render(30000);
    // Stop reset the tempo to the default, so tick 96 is 22050 frames after the restart at mix
    // frame 2000.
    EXPECT_EQ(synth->events(), std::vector<SynthEvent>{noteOnAt(2000 + 22050, 62)});
}

TEST_F(StreamFixture, BuffersPlayInTurnAndNotifyWhenAsked)
{
    stream.setTimeDivision(96);
    stream.out(
        7,
        Records{}.shortMsg(0, noteOn(60)).shortMsg(96, noteOn(61), plat::kMidiEventCallback).bytes);
    stream.out(8, Records{}.shortMsg(96, noteOn(62)).bytes);
    // A buffer id still queued cannot be queued again.
    EXPECT_EQ(stream.out(7, Records{}.shortMsg(0, noteOn(1)).bytes), MidiStreamResult::StillQueued);
    stream.restart();
    // After 22050 frames the note at frame 22050 has not played yet; one more frame plays it and
    // finishes buffer 7.
    render(22050);
    EXPECT_TRUE(stream.isQueued(7));
    render(1);
    // The buffer is done by the time its notice arrives.
    EXPECT_FALSE(stream.isQueued(7));
    plat::MidiStreamNotice notice;
    ASSERT_TRUE(stream.waitNotice(notice));
    EXPECT_EQ(notice.buffer, 7);
    EXPECT_EQ(notice.event, plat::kMidiEventCallback | noteOn(61));
    stream.noticeHandled();
    stream.waitIdle();
    render(30000);
    // Buffer 8 starts where buffer 7 ended, so its tick 96 lands at 22050 + 22050.
    EXPECT_EQ(synth->events().back(), noteOnAt(44100, 62));
    EXPECT_FALSE(stream.isQueued(8));
}

TEST_F(StreamFixture, SystemExclusiveMessagesPassWhole)
{
    const Bytes gmReset{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    stream.out(0, Records{}.sysex(0, gmReset).shortMsg(0, noteOn(60)).bytes);
    stream.restart();
    render(10);
    // The system exclusive message reaches the synth whole, as one event, before the note at the
    // same frame.
    EXPECT_EQ(synth->events(), (std::vector<SynthEvent>{{0, gmReset}, noteOnAt(0, 60)}));
}

TEST_F(StreamFixture, MalformedBuffersAreRefused)
{
    const Bytes good = Records{}.shortMsg(0, noteOn(60)).bytes;
    Bytes shortRecord(good.begin(), good.end() - 1);
    Bytes longPastEnd = Records{}.sysex(0, Bytes(8, 0x11)).bytes;
    // Cutting 4 bytes leaves a record that declares 8 bytes of data but holds only 4.
    longPastEnd.resize(longPastEnd.size() - 4);
    for (const Bytes& bad : {shortRecord, longPastEnd}) {
        EXPECT_EQ(stream.out(0, bad), MidiStreamResult::BadBuffer);
        EXPECT_FALSE(stream.isQueued(0));
    }
    stream.close();
    EXPECT_EQ(stream.out(0, good), MidiStreamResult::Closed);
}

TEST_F(StreamFixture, StopDropsPendingNotices)
{
    stream.out(0, Records{}.shortMsg(0, noteOn(60), plat::kMidiEventCallback).bytes);
    stream.restart();
    render(10);
    stream.stop();
    // Stop drops the pending notice, so waitIdle does not wait for it to be handled.
    stream.waitIdle(); // returns: nothing is left to handle
    std::thread waiter([&] {
        plat::MidiStreamNotice notice;
        EXPECT_FALSE(stream.waitNotice(notice));
    });
    // Closing wakes the waiting thread, whose waitNotice then returns false.
    stream.close();
    waiter.join();
}

} // namespace
