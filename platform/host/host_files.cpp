// The Linux file system as DOS drives. (Not written yet: no drive answers.)
#include "../machine.h"
#include "host.h"

void StartHostFiles(int, char**) {}
uint8_t DosCurrentDrive() { return 2; }
void DosSelectDrive(uint8_t) {}
uint8_t DosGetDirectory(uint8_t, char path[64]) { path[0] = 0; return 0; }
uint8_t DosChangeDirectory(const char*) { return DosPathNotFound; }
uint8_t DosFindFirst(const char*, uint8_t, DosSearchRecord&) { return DosNoMoreFiles; }
uint8_t DosFindNext(DosSearchRecord&) { return DosNoMoreFiles; }
int32_t DosDriveCapacity(uint8_t) { return -1; }
uint8_t DosOpen(const char*, uint8_t, uint16_t&) { return DosFileNotFound; }
uint8_t DosRead(uint16_t, uint8_t*, uint16_t, uint16_t& done) { done = 0; return 6; }
uint8_t DosSeek(uint16_t, int32_t, uint8_t, uint32_t&) { return 6; }
uint8_t DosClose(uint16_t) { return 6; }
void DosCommandTail(BoundedText<127>& tail) { tail.Length = 0; }
