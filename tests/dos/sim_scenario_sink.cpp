// The scenarios' records on the simulated PC: kept in memory, in order.

#include "sim_scenario_sink.h"

#include "platform/emulated/pc.h"
#include "platform/sim/sim.h"
#include "scenarios.h"

std::vector<ScenarioRecord> SimScenarioRecords;

void BeginScenario(const char* name) { SimScenarioRecords.push_back(ScenarioRecord{name, ""}); }

void RecordBytes(const uint8_t* bytes, uint16_t count) {
    SimScenarioRecords.back().Bytes.append(reinterpret_cast<const char*>(bytes), count);
}

void EndScenarios() {}

void TypeKey(uint16_t key) { PushKey(key); }

void PressCtrlBreak() { SimKeys(SimFrame(), {SimCtrlBreak}); }
