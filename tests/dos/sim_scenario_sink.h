// What the scenarios recorded, on either side: the simulated PC's records in
// memory, and the DOS test program's RESULTS.BIN read back.
#pragma once

#include <string>
#include <vector>

struct ScenarioRecord {
    std::string Name;
    std::string Bytes;
};

extern std::vector<ScenarioRecord> SimScenarioRecords;

// Reads RESULTS.BIN: "S", a length and a name begin a scenario; "D", a 16-bit
// length and bytes add to it; "E" ends the file. False when it is cut short.
bool ParseScenarioResults(const std::string& file, std::vector<ScenarioRecord>& records);
