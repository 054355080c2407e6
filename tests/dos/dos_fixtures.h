// The fixture trees the DOSBox tests put on drive C:, written both into a host
// directory that DOSBox mounts and into the simulated PC's drive.
#pragma once

#include <string>
#include <vector>

struct FixtureEntry {
    std::string Path;  // under the drive's root, DOS style: "DIFF\PICS\TALL.ANS"
    bool Directory;
    std::string Bytes;
};

// C:\DIFF for the differential scenarios (scenarios.cpp names its files).
std::vector<FixtureEntry> DifferentialFixture();
// C:\ART for the end-to-end runs: the demo art and a tall picture, TALL.ANS.
std::vector<FixtureEntry> EndToEndFixture();
// C:\BIG for the glide to the bottom: BIG.ANS, generated art of 255 rows.
std::vector<FixtureEntry> GlideFixture();
// C:\LOOK for the record's look: ICE8.ANS, 25 rows of bright backgrounds (attribute
// bit 7) whose record asks for iCE colours and 8-pixel cells, ending in green.
std::vector<FixtureEntry> LookFixture();
// C:\MODES for the start-up modes: one small picture.
std::vector<FixtureEntry> ModesFixture();
// C:\BELLS for the bell that never waits: BELLS.ANS, 500 BELs and then a line of
// text.
std::vector<FixtureEntry> BellFixture();
// C:\SPEED for the timings: ART255.ANS, generated art of 255 rows; FIRST.ANS, its
// bytes up to the end of its 25th row; TIDES.ANS and GLASS.XB (an XBin
// with its font and palette) from the demo art.
std::vector<FixtureEntry> SpeedFixture();

// Writes the entries under root (a host directory).
void WriteFixture(const std::string& root, const std::vector<FixtureEntry>& entries);
// Adds the entries to drive letter of the simulated PC.
void AddFixtureToSim(char letter, const std::vector<FixtureEntry>& entries);
