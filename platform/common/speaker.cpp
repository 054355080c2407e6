// The speaker through timer channel 2: port 43h selects the channel's mode, 42h
// takes the divisor of the timer clock, and the gate bits of port 61h gate the
// timer and connect it to the speaker.

#include "platform/speaker.h"

#include "platform/display.h"
#include "platform/machine.h"

void StartTone(uint16_t hz) {
    if (hz <= 18) return;  // the divisor would not fit 16 bits
    uint8_t gate = ReadPortByte(SpeakerGatePort);
    if ((gate & SpeakerGateBits) == 0) {
        WritePortByte(SpeakerGatePort, gate | SpeakerGateBits);
        WritePortByte(TimerModePort, TimerChannel2SquareWave);
    }
    uint16_t divisor = static_cast<uint16_t>(TimerClockHz / hz);
    WritePortByte(TimerChannel2Port, divisor & 0xFF);
    WritePortByte(TimerChannel2Port, divisor >> 8);
}

void StopTone() {
    WritePortByte(SpeakerGatePort, static_cast<uint8_t>(ReadPortByte(SpeakerGatePort) & ~SpeakerGateBits));
}

// The tone under way: since when by the machine's clock, how long it lasts and how
// much of that it sounds; whether the speaker sounds it now, and whether it is the
// bell's. Behind it, the queue: a ring of ToneQueueLength tones from QueueHead on.
static bool Busy;
static bool ToneOn;
static bool IsBell;
static bool Muted;
static bool MusicOnMWanted;
static uint32_t ToneStart;
static QueuedTone Current;
static QueuedTone Queue[ToneQueueLength];
static uint8_t QueueHead;
static uint8_t QueueCount;

// A tone that falls due this much after its time (a wait for the disk, a long
// load) starts from now, not from where the one before was due to end; less than
// that (a frame, a piece of the file) is made up by the tones after it.
const uint16_t LateToneMs = 120;

static uint8_t QueueIndex(uint8_t place) { return static_cast<uint8_t>((QueueHead + place) % ToneQueueLength); }

uint8_t QueuedTones() { return QueueCount; }

QueuedTone QueuedToneAt(uint8_t index) { return Queue[QueueIndex(index)]; }

bool SpeakerBusy() { return Busy; }

bool BellSounding() { return Busy && IsBell; }

bool SpeakerMuted() { return Muted; }

static bool Sounds(const QueuedTone& tone) { return tone.Hz != 0 && tone.SoundingMs != 0 && !Muted; }

uint32_t ToneChangeTime() { return ToneStart + (ToneOn ? Current.SoundingMs : Current.Ms); }

static void Begin(const QueuedTone& tone, uint32_t start, bool bell) {
    Busy = true;
    IsBell = bell;
    Current = tone;
    ToneStart = start;
    // A tone that follows one still sounding only changes its pitch: legato.
    if (Sounds(tone)) {
        StartTone(tone.Hz);
        ToneOn = true;
    } else if (ToneOn) {
        StopTone();
        ToneOn = false;
    }
}

static void Quiet() {
    if (ToneOn) StopTone();
    ToneOn = false;
}

// The clock's difference is taken unsigned, so a clock that wraps (or the PC's,
// which starts again at midnight) ends a tone rather than holding it.
void PlayDueTones() {
    while (Busy) {
        uint32_t now = ClockMs();
        uint32_t elapsed = now - ToneStart;
        if (elapsed < Current.Ms) {
            if (ToneOn && elapsed >= Current.SoundingMs) Quiet();
            return;
        }
        if (QueueCount == 0) {
            Quiet();
            Busy = false;
            IsBell = false;
            return;
        }
        QueuedTone next = Queue[QueueHead];
        QueueHead = QueueIndex(1);
        QueueCount--;
        uint32_t start = ToneStart + Current.Ms;
        if (now - start >= LateToneMs) start = now;
        Begin(next, start, false);
    }
}

bool QueueTone(uint16_t hz, uint16_t ms, uint16_t soundingMs) {
    PlayDueTones();
    QueuedTone tone = {hz, ms, soundingMs < ms ? soundingMs : ms};
    if (!Busy) {
        Begin(tone, ClockMs(), false);
        return true;
    }
    if (QueueCount == ToneQueueLength) return false;
    Queue[QueueIndex(QueueCount)] = tone;
    QueueCount++;
    return true;
}

void RingBell() {
    PlayDueTones();
    if (Busy) return;
    QueuedTone bell = {BellHz, BellMs, BellMs};
    Begin(bell, ClockMs(), true);
}

void SilenceSpeaker() {
    Quiet();
    Busy = false;
    IsBell = false;
    QueueCount = 0;
}

void SilenceMusic() {
    QueueCount = 0;
    if (Busy && !IsBell) SilenceSpeaker();
}

void SetSpeakerMuted(bool muted) {
    Muted = muted;
    if (muted) Quiet();
}

void AskMusicOnM(bool asked) { MusicOnMWanted = asked; }

bool MusicOnMAsked() { return MusicOnMWanted; }
