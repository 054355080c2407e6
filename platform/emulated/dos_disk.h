// What the DOS disks of the emulated PC's machines (the simulated disk, the Linux
// file system, drift-render's one file) share beyond the names of dos_names.h:
// DOS's file handles and the table of open files behind them, the arithmetic of
// a seek, and how a search keeps its state in the record and hands back a match.
#pragma once

#include <stdint.h>
#include <string.h>

#include "platform/dos_files.h"

// DOS's handles 0 to 4 are the standard devices; a file gets the lowest free
// number from 5 on, and a program has 20 handles in all.
const uint16_t FirstFileHandle = 5;
const uint16_t HandleCount = 20;

// The open files of a disk by DOS handle; File is the disk's own record of one.
// All handles start closed.
template <typename File>
struct HandleTable {
    bool Used[HandleCount];
    File Files[HandleCount];

    void CloseAll() {
        for (bool& used : Used) used = false;
    }

    bool HasRoom() const {
        for (uint16_t h = FirstFileHandle; h < HandleCount; h++) {
            if (!Used[h]) return true;
        }
        return false;
    }

    // The lowest free handle takes file: 0, or DOS's code 4 when none is free.
    uint8_t Open(const File& file, uint16_t& handle) {
        for (uint16_t h = FirstFileHandle; h < HandleCount; h++) {
            if (Used[h]) continue;
            Used[h] = true;
            Files[h] = file;
            handle = h;
            return 0;
        }
        return DosTooManyOpenFiles;
    }

    // The file behind an open handle; null for any other number, which DOS
    // refuses with its code 6.
    File* Find(uint16_t handle) { return handle < HandleCount && Used[handle] ? &Files[handle] : nullptr; }

    // 0, or DOS's code 6 for a handle that is not open.
    uint8_t Close(uint16_t handle) {
        if (!Find(handle)) return DosInvalidHandle;
        Used[handle] = false;
        return 0;
    }

    int OpenCount() const {
        int open = 0;
        for (bool used : Used) open += used ? 1 : 0;
        return open;
    }
};

// DOS's seek (int 21h AH=42h) in a file of length bytes: offset from the start
// (origin 0), from position (1) or from the end (2). 0 and the new position; DOS's
// code 1 for any other origin, 25 for a place before the start, position unchanged.
uint8_t SeekPosition(uint32_t& position, uint32_t length, int32_t offset, uint8_t origin);

// A search keeps its own state between find first and find next in the 21 bytes
// DOS reserves at the start of the record.
template <typename State>
void KeepSearchState(DosSearchRecord& record, const State& state) {
    static_assert(sizeof(State) <= sizeof record.Reserved, "a search's state must fit DOS's reserved bytes");
    memcpy(record.Reserved, &state, sizeof state);
}

template <typename State>
State SearchStateOf(const DosSearchRecord& record) {
    static_assert(sizeof(State) <= sizeof record.Reserved, "a search's state must fit DOS's reserved bytes");
    State state;
    memcpy(&state, record.Reserved, sizeof state);
    return state;
}

// A match into the record, as DOS hands it back: attribute, time, date, size, and
// the name, cut to 12 characters and ended by zeroes.
void FillMatch(DosSearchRecord& record, const char* name, uint8_t attribute, uint16_t time, uint16_t date,
               uint32_t size);
