// ANSI music read byte by byte: each command is played or taken once the next one
// begins (a note's sharps, length and dots come after its letter), or when the
// tune ends.

#include "ansi/music.h"

#include "ansi/interpreter.h"
#include "platform/speaker.h"

const uint8_t MusicEnd = 0x0E;  // SO: the end of a tune
const uint8_t DefaultOctave = 4;
const uint8_t DefaultLength = 4;
const uint8_t DefaultTempo = 120;
const uint8_t NormalEighths = 7;  // MN
const uint8_t HighestOctave = 6;
const uint8_t LongestLength = 64;
const uint8_t SlowestTempo = 32;
const uint8_t NoteCount = 84;
const uint8_t MostDots = 8;
const uint16_t HeldNumber = 9999;
// A whole note lasts four beats: 240,000 ms over the tempo's beats a minute.
const uint32_t WholeNoteMsAtOneBeat = 240000;

// Octave 6's twelve notes from C, in eighths of a hertz (equal temperament, A of
// octave 3 at 440 Hz); each octave below halves them.
static const uint16_t TopOctaveEighthHz[12] = {16744, 17740, 18795, 19912, 21096, 22351,
                                               23680, 25088, 26580, 28160, 29834, 31609};
// C D E F G A B as semitones above C.
static const uint8_t LetterSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // from A

void ResetMusic() {
    if (Interpreter.ParserState == ParserMusic) EndMusic();  // a tune left open by the picture before
    Interpreter.Music = MusicState();
}

bool IntroducesMusic(uint8_t finalByte) {
    return finalByte == '|' || finalByte == 'N' || (finalByte == 'M' && Interpreter.MusicOnM);
}

static void BeginCommand(uint8_t command) {
    Interpreter.Music.Command = command;
    Interpreter.Music.Modifier = 0;
    Interpreter.Music.Dots = 0;
    Interpreter.Music.HasNumber = false;
    Interpreter.Music.Number = 0;
}

void StartMusic(uint8_t finalByte) {
    if (Interpreter.Music.Tempo == 0) {
        Interpreter.Music.Octave = DefaultOctave;
        Interpreter.Music.Length = DefaultLength;
        Interpreter.Music.Tempo = DefaultTempo;
        Interpreter.Music.Eighths = NormalEighths;
        Interpreter.Music.Background = false;
    }
    Interpreter.ParserState = ParserMusic;
    BeginCommand(finalByte == 'M' ? 'M' : 0);
}

static uint16_t Clamp(uint16_t value, uint16_t low, uint16_t high) {
    return value < low ? low : value > high ? high : value;
}

// The length given after the command, else the tune's.
static uint8_t CommandLength() {
    return Interpreter.Music.HasNumber ? static_cast<uint8_t>(Clamp(Interpreter.Music.Number, 1, LongestLength))
                                       : Interpreter.Music.Length;
}

// pitch: 0 (octave 0's C) to 83, or -1 for a rest.
static void Play(int16_t pitch, uint8_t length) {
    uint32_t ms = WholeNoteMsAtOneBeat / (static_cast<uint32_t>(Interpreter.Music.Tempo) * length);
    uint32_t added = ms;
    for (uint8_t d = 0; d < Interpreter.Music.Dots; d++) {
        added /= 2;
        ms += added;
    }
    uint16_t hz = 0;
    if (pitch >= 0) {
        uint8_t shift = static_cast<uint8_t>(HighestOctave - pitch / 12 + 3);
        hz = static_cast<uint16_t>((TopOctaveEighthHz[pitch % 12] + (1U << (shift - 1))) >> shift);
    }
    uint16_t sounding = static_cast<uint16_t>(ms * Interpreter.Music.Eighths / 8);
    if (!QueueTone(hz, static_cast<uint16_t>(ms), sounding) && Interpreter.Music.Dropped < HeldNumber)
        Interpreter.Music.Dropped++;
}

// The command read so far, played or taken.
static void FinishCommand() {
    uint8_t command = Interpreter.Music.Command;
    Interpreter.Music.Command = 0;
    if (command >= 'A' && command <= 'G') {
        int16_t pitch = static_cast<int16_t>(Interpreter.Music.Octave * 12 + LetterSemitones[command - 'A']);
        if (Interpreter.Music.Modifier == '#') pitch++;
        if (Interpreter.Music.Modifier == '-') pitch--;
        Play(static_cast<int16_t>(Clamp(pitch < 0 ? 0 : pitch, 0, NoteCount - 1)), CommandLength());
    } else if (command == 'N' && Interpreter.Music.HasNumber) {
        uint16_t note = Clamp(Interpreter.Music.Number, 0, NoteCount);
        Play(static_cast<int16_t>(note - 1), Interpreter.Music.Length);
    } else if (command == 'P') {
        Play(-1, CommandLength());
    } else if (command == 'O' && Interpreter.Music.HasNumber) {
        Interpreter.Music.Octave = static_cast<uint8_t>(Clamp(Interpreter.Music.Number, 0, HighestOctave));
    } else if (command == 'L' && Interpreter.Music.HasNumber) {
        Interpreter.Music.Length = CommandLength();
    } else if (command == 'T' && Interpreter.Music.HasNumber) {
        Interpreter.Music.Tempo = static_cast<uint8_t>(Clamp(Interpreter.Music.Number, SlowestTempo, 255));
    }
}

void EndMusic() {
    FinishCommand();
    Interpreter.ParserState = ParserText;
}

static bool IsNote(uint8_t command) { return command >= 'A' && command <= 'G'; }

// M's second letter: MF, MB, MN, ML, MS.
static bool TakeMode(uint8_t letter) {
    switch (letter) {
        case 'F':
            Interpreter.Music.Background = false;
            break;
        case 'B':
            Interpreter.Music.Background = true;
            break;
        case 'N':
            Interpreter.Music.Eighths = NormalEighths;
            break;
        case 'L':
            Interpreter.Music.Eighths = 8;
            break;
        case 'S':
            Interpreter.Music.Eighths = 6;
            break;
        default:
            return false;
    }
    Interpreter.Music.Command = 0;
    return true;
}

bool TakeMusicByte(uint8_t b) {
    if (b == MusicEnd) {
        EndMusic();
        return true;
    }
    if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - ('a' - 'A'));
    uint8_t command = Interpreter.Music.Command;
    if (b == ' ') return true;
    if (b >= '0' && b <= '9') {
        if (command != 0 && command != 'M') {
            Interpreter.Music.HasNumber = true;
            uint32_t number = Interpreter.Music.Number * 10UL + (b - '0');
            Interpreter.Music.Number = static_cast<uint16_t>(number > HeldNumber ? HeldNumber : number);
        }
        return true;
    }
    if (b == '#' || b == '+' || b == '-') {
        if (IsNote(command)) Interpreter.Music.Modifier = b == '-' ? '-' : '#';
        return true;
    }
    if (b == '.') {
        if ((IsNote(command) || command == 'N' || command == 'P') && Interpreter.Music.Dots < MostDots)
            Interpreter.Music.Dots++;
        return true;
    }
    if (command == 'M' && TakeMode(b)) return true;
    if (b == '<' || b == '>') {
        FinishCommand();
        if (b == '<' && Interpreter.Music.Octave > 0) Interpreter.Music.Octave--;
        if (b == '>' && Interpreter.Music.Octave < HighestOctave) Interpreter.Music.Octave++;
        return true;
    }
    if (IsNote(b) || b == 'N' || b == 'P' || b == 'O' || b == 'L' || b == 'T' || b == 'M') {
        FinishCommand();
        BeginCommand(b);
        return true;
    }
    if (b == 'S') return true;
    EndMusic();
    return false;
}
