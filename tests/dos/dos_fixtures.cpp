#include "tests/dos/dos_fixtures.h"

#include <string>

#include "platform/sauce_record.h"
#include "platform/sim/sim.h"
#include "tests/dos/dosbox_run.h"
#include "tests/support/generated_art.h"
#include "tests/support/sauce_record.h"

namespace {

// The record of a fixture's picture: drift's group, and a date of its own.
std::string Record(const std::string& title, const std::string& author) {
    return SauceRecord(title, author, ' ', "drift", "20240101");
}

std::string ArtFile(const std::string& name) { return ReadWholeFile(std::string(DRIFT_ART_DIR) + "/" + name); }

// Rows in the colours of the palette, each a little wider than the one before.
std::string TallPicture(int rows) {
    std::string bytes;
    for (int r = 1; r <= rows; r++) {
        bytes += "\x1b[" + std::to_string(r % 2) + ";" + std::to_string(30 + r % 8) + ";" +
                 std::to_string(40 + (r / 8) % 8) + "m";
        bytes += "Row " + std::to_string(r) + " " +
                 std::string(static_cast<size_t>(r % 60), static_cast<char>(0xB0 + r % 3));
        bytes += "\x1b[0m\r\n";
    }
    return bytes;
}

}  // namespace

std::vector<FixtureEntry> DifferentialFixture() {
    std::string moves =
        "\x1b[2J\x1b[1;44;33mTop left\x1b[10;20HAt 20,10\x1b[s\x1b[5A\x1b[3CUp five\x1b[u"
        "Back\x1b[K\r\n\x1b[0;7mReverse\x1b[5mBlink\x1b[0m \x1b[12;1H" +
        std::string(100, 'w') + "\x1b[30;70HFar\x1b[2;1H\x1b[1K\x1b[40;1HLine 40\x1b[0m";
    std::string controls = std::string("Bell\x07 Back\x08\x08X Tab\tVT\x0b FF\x0c NUL") + '\0' + "end\r" +
                           "CR alone\rnext\r\n\r\n" + std::string(300, 'L') + "\r\nlf\nonly\n\x1b[1;3";
    std::vector<FixtureEntry> entries = {
        {"DIFF", true, ""},
        {"DIFF\\PICS", true, ""},
        {"DIFF\\PICS\\DRIFT.ANS", false, ArtFile("DRIFT.ANS")},
        {"DIFF\\PICS\\TIDES.ANS", false, ArtFile("TIDES.ANS")},
        {"DIFF\\PICS\\PALETTE.ANS", false, ArtFile("PALETTE.ANS")},
        {"DIFF\\PICS\\LFONLY.ANS", false, ArtFile("LFONLY.ANS")},
        {"DIFF\\PICS\\EMBERS.ANS", false, ArtFile("MORE/EMBERS.ANS")},
        {"DIFF\\PICS\\TALL.ANS", false, TallPicture(300)},
        {"DIFF\\PICS\\MOVES.ANS", false, moves},
        {"DIFF\\PICS\\CONTROLS.ANS", false, controls},
        {"DIFF\\PICS\\EMPTY.ANS", false, ""},
        {"DIFF\\SAUCE", true, ""},
        {"DIFF\\SAUCE\\WITH.ANS", false, "a picture\r\n\x1a" + Record("With a record", "Somebody")},
        {"DIFF\\SAUCE\\WITHOUT.ANS", false, std::string(300, 'x')},
        {"DIFF\\SAUCE\\SHORT.ANS", false, std::string(50, 'y')},
        {"DIFF\\SAUCE\\EXACT.ANS", false, Record("Exactly one record", "Nobody")},
        {"DIFF\\SAUCE\\JUSTOVER.ANS", false, "z" + Record("Just over", "Anybody")},
        {"DIFF\\SUB", true, ""},
        {"DIFF\\SUB\\DEEP", true, ""},
        {"DIFF\\SUB\\ONE.ANS", false, "one\r\n"},
        {"DIFF\\SUB\\TWO.TXT", false, "two\r\n"},
        {"DIFF\\PIC.ANS", false, "0123456789abcdefghijklmnopqrstuvwxyz\r\n"},
        {"DIFF\\A.TXT", false, "a"},
        {"DIFF\\B.ANS", false, "b"},
        {"DIFF\\ALPHA.ANS", false, "alpha"},
        {"DIFF\\NOEXT", false, "no extension"},
        {"DIFF\\PICTURES.ANS", false, "pictures"},
        {"DIFF\\README.TXT", false, "read me"},
    };
    return entries;
}

std::vector<FixtureEntry> EndToEndFixture() {
    return {
        {"ART", true, ""},
        {"ART\\DRIFT.ANS", false, ArtFile("DRIFT.ANS")},
        {"ART\\PALETTE.ANS", false, ArtFile("PALETTE.ANS")},
        {"ART\\TALL.ANS", false, TallPicture(60) + "\x1a" + Record("Sixty rows", "drift tests")},
        {"ART\\MORE", true, ""},
        {"ART\\MORE\\EMBERS.ANS", false, ArtFile("MORE/EMBERS.ANS")},
    };
}

std::vector<FixtureEntry> GlideFixture() { return {{"BIG", true, ""}, {"BIG\\BIG.ANS", false, GeneratedArt(255)}}; }

std::vector<FixtureEntry> LookFixture() {
    std::string picture;
    for (int row = 1; row <= 25; row++) {
        picture += "\x1b[0;5;" + std::to_string(30 + row % 8) + ";" + std::to_string(40 + (row + 3) % 8) + "m";
        picture += "Row " + std::to_string(row) + " in a bright background ";
        picture += "\x1b[1m" + std::string(static_cast<size_t>(20 + row), static_cast<char>(0xB1 + row % 2));
        if (row < 25) picture += "\r\n";
    }
    picture += "\x1b[0;32m";  // the colour the picture leaves behind
    std::string record = Record("Bright and narrow", "drift tests");
    record[SauceDataTypeOffset] = 1;    // character art
    record[SauceFileTypeOffset] = 1;    // ANSi
    record[SauceWidthOffset] = 80;      // columns
    record[SauceWidthOffset + 2] = 25;  // rows (TInfo2)
    record[SauceFlagsOffset] = 0x03;    // iCE colours, 8-pixel letters
    return {{"LOOK", true, ""}, {"LOOK\\ICE8.ANS", false, picture + "\x1a" + record}};
}

std::vector<FixtureEntry> ModesFixture() {
    return {{"MODES", true, ""}, {"MODES\\SMALL.ANS", false, "\x1b[1;33mA small picture\r\n"}};
}

std::vector<FixtureEntry> BellFixture() {
    return {{"BELLS", true, ""}, {"BELLS\\BELLS.ANS", false, std::string(500, '\a') + "\x1b[1;32m500 bells rung\r\n"}};
}

std::vector<FixtureEntry> SpeedFixture() {
    std::string art = GeneratedArt(255);
    size_t end = 0;
    for (int row = 0; row < 25; row++) end = art.find("\r\n", end) + 2;
    return {
        {"SPEED", true, ""},
        {"SPEED\\ART255.ANS", false, art},
        {"SPEED\\FIRST.ANS", false, art.substr(0, end)},
        {"SPEED\\TIDES.ANS", false, ArtFile("TIDES.ANS")},
        {"SPEED\\GLASS.XB", false, ArtFile("GLASS.XB")},
        // Played at 2400 and 115200 bits a second: 5 s and 2.08 s.
        {"SPEED\\PLAY2400.ANS", false, art.substr(0, 1200)},
        {"SPEED\\PLAY115K.ANS", false, art.substr(0, 24000)},
        {"SPEED\\ART1000.ANS", false, GeneratedArt(1000)},
        {"SPEED\\WIDE450.ANS", false, GeneratedArtOfWidth(200, 450)},
    };
}

static std::string HostPath(const std::string& dosPath) {
    std::string path = dosPath;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

void WriteFixture(const std::string& root, const std::vector<FixtureEntry>& entries) {
    for (const FixtureEntry& entry : entries) {
        std::string path = root + "/" + HostPath(entry.Path);
        if (entry.Directory) {
            MakeDirectories(path);
        } else {
            WriteWholeFile(path, entry.Bytes);
        }
    }
}

void AddFixtureToSim(char letter, const std::vector<FixtureEntry>& entries) {
    std::string root = std::string(1, letter) + ":\\";
    for (const FixtureEntry& entry : entries) {
        if (entry.Directory) {
            SimAddDirectory(root + entry.Path);
        } else {
            SimAddFile(root + entry.Path, entry.Bytes);
        }
    }
}
