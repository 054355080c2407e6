// The Linux program's real-time clock beneath the displays: the vertical retrace
// that follows the frames shown, the display start and row scan latched at its
// end, and the speaker's tone from the timer and port 61h.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/emulated/pc.h"
#include "platform/host/real_time_clock.h"
#include "platform/machine.h"

static void WriteCrtc(uint8_t index, uint8_t value) {
    WritePortWord(CrtcIndexPort, static_cast<uint16_t>((value << 8) | index));
}

// The viewer's way of moving the view: the start address before the retrace, the
// row scan during it.
static void SetOrigin(uint16_t scanLine) {
    uint16_t start = static_cast<uint16_t>(scanLine / 16 * 80);
    WriteCrtc(CrtcStartAddressHigh, start >> 8);
    WriteCrtc(CrtcStartAddressLow, start & 0xFF);
    while (!(ReadPortByte(InputStatusPort) & VerticalRetraceBit)) {
    }
    WriteCrtc(CrtcPresetRowScan, scanLine % 16);
    while (ReadPortByte(InputStatusPort) & VerticalRetraceBit) {
    }
}

// A frame loop on its own thread moves the view by 7 scan lines a pass, so that
// the start address often changes while the row scan does not. Every frame shown
// has the start and the row scan of one and the same pass, never the start
// written for the next pass with the row scan of the last, and no frame goes back.
TEST(RealTimeClock, EachFrameShowsTheOriginOfOnePass) {
    ResetEmulatedPc(false);
    std::atomic<int> passes{0};
    std::atomic<bool> stop{false}, stopped{false};
    std::thread system([&] {
        while (!stop) {
            SetOrigin(static_cast<uint16_t>((passes + 1) * 7));
            passes++;
        }
        stopped = true;
    });
    int shownBefore = 0;
    std::string wrong;
    while (passes < 100 && wrong.empty()) {
        HostFrameShown();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        HostOrigin origin = HostDisplayOrigin();
        uint32_t start = origin.StartCell;
        uint8_t rowScan = origin.RowScan;
        int shown = static_cast<int>(start / 80 * 16 + rowScan);
        if (shown % 7 != 0) wrong = "start " + std::to_string(start) + " with row scan " + std::to_string(rowScan);
        if (shown / 7 < shownBefore) wrong = "scan line " + std::to_string(shown) + " after a later one";
        shownBefore = shown / 7;
    }
    stop = true;
    while (!stopped) {
        HostFrameShown();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    system.join();
    EXPECT_EQ(wrong, "");
}

// Half a second without a frame loop, the registers count as they stand.
TEST(RealTimeClock, OriginAsTheRegistersStandWithoutAFrameLoop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    WriteCrtc(CrtcStartAddressHigh, 0x01);
    WriteCrtc(CrtcStartAddressLow, 0x40);
    WriteCrtc(CrtcPresetRowScan, 5);
    HostOrigin origin = HostDisplayOrigin();
    EXPECT_EQ(origin.StartCell, 0x140u);
    EXPECT_EQ(origin.RowScan, 5);
}

TEST(RealTimeClock, SpeakerSoundsWhileTimerAndSpeakerBitsAreSet) {
    ResetEmulatedPc(false);
    EXPECT_EQ(HostToneHz(), 0u);
    WritePortByte(0x61, 0x03);
    WritePortByte(0x43, 0xB6);
    WritePortByte(0x42, 596 & 0xFF);  // 1,193,181 / 596: 2002 Hz
    WritePortByte(0x42, 596 >> 8);
    EXPECT_EQ(HostToneHz(), 2002u);
    WritePortByte(0x61, 0x01);  // timer gated, speaker off
    EXPECT_EQ(HostToneHz(), 0u);
    WritePortByte(0x61, 0x03);
    EXPECT_EQ(HostToneHz(), 2002u);
    WritePortByte(0x61, 0x00);
    EXPECT_EQ(HostToneHz(), 0u);
}

static std::vector<uint16_t> KeysInBuffer() {
    std::vector<uint16_t> keys;
    while (BiosKeyAvailable()) keys.push_back(BiosReadKey());
    return keys;
}

// A flood of keys fills the BIOS buffer and the queue behind it and loses its
// newest keys; an Esc behind any flood is the next key read, the keys before it
// gone from both.
TEST(RealTimeClock, KeyFloodIsBoundedAndEscGoesFirst) {
    const uint16_t PageDown = 0x5100, Down = 0x5000, Esc = 0x011B;
    ResetEmulatedPc(false);
    // The system polls as the keys come, filling the BIOS buffer first.
    for (int i = 0; i < 10000; i++) {
        HostKey(static_cast<uint16_t>(PageDown + i % 2));
        BiosKeyAvailable();
    }
    std::vector<uint16_t> kept = KeysInBuffer();
    ASSERT_EQ(kept.size(), 15u + 64u);
    for (size_t i = 0; i < kept.size(); i++) ASSERT_EQ(kept[i], PageDown + i % 2) << i;

    for (int i = 0; i < 10000; i++) HostKey(PageDown);
    EXPECT_TRUE(BiosKeyAvailable());  // the BIOS buffer full of them
    HostKey(Esc);
    HostKey(Down);
    EXPECT_EQ(KeysInBuffer(), (std::vector<uint16_t>{Esc, Down}));
}
