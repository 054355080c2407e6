// The scenarios' records on the simulated PC, kept in memory in order, and the
// result files of the DOS test program read back.

#include "tests/dos/sim_scenario_sink.h"

#include "platform/emulated/pc.h"
#include "platform/sim/sim.h"
#include "tests/dos/scenarios.h"

std::vector<ScenarioRecord> SimScenarioRecords;

void BeginScenario(const char* name) { SimScenarioRecords.push_back(ScenarioRecord{name, ""}); }

void RecordBytes(const uint8_t* bytes, uint16_t count) {
    SimScenarioRecords.back().Bytes.append(reinterpret_cast<const char*>(bytes), count);
}

void EndScenarios() {}

void TypeKey(uint16_t key) { PushKey(key); }

void PressCtrlBreak() { SimKeys(SimFrame(), {SimCtrlBreak}); }

bool ParseScenarioResults(const std::string& file, std::vector<ScenarioRecord>& records) {
    size_t at = 0;
    while (at < file.size()) {
        char tag = file[at++];
        if (tag == 'E') return true;
        if (tag == 'S' && at < file.size()) {
            size_t length = static_cast<uint8_t>(file[at++]);
            if (at + length > file.size()) return false;
            records.push_back(ScenarioRecord{file.substr(at, length), ""});
            at += length;
        } else if (tag == 'D' && at + 2 <= file.size() && !records.empty()) {
            size_t length = static_cast<uint8_t>(file[at]) | (static_cast<uint8_t>(file[at + 1]) << 8);
            at += 2;
            if (at + length > file.size()) return false;
            records.back().Bytes += file.substr(at, length);
            at += length;
        } else {
            return false;
        }
    }
    return false;
}
