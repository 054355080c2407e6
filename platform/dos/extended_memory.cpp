// The XMS driver on the PC: found through the multiplex interrupt (int 2Fh), then
// called at its far entry with the function in AH. Every call leaves all registers
// but AX, BX and DX as they were; AX is 1 on success, else BL holds the error.

#include "platform/dos/real_mode.h"
#include "platform/machine.h"

static uint32_t XmsEntry;  // the driver's entry: segment high, offset low

struct XmsResult {
    uint16_t Ax, Dx;
    uint8_t Bl;
};

static XmsResult CallXms(uint8_t function, uint16_t dx, uint16_t si = 0) {
    uint16_t ax = static_cast<uint16_t>(function << 8), bx = 0;
    asm volatile("lcallw *%[entry]" : "+a"(ax), "+d"(dx), "+b"(bx) : "S"(si), [entry] "m"(XmsEntry) : "memory", "cc");
    return XmsResult{ax, dx, static_cast<uint8_t>(bx)};
}

static uint8_t XmsCode(const XmsResult& result) { return result.Ax == 1 ? 0 : (result.Bl ? result.Bl : 0xFF); }

bool XmsDriverPresent() {
    uint16_t ax = 0x4300, offset = 0, segment = 0;
    asm volatile("int $0x2f" : "+a"(ax) : : "memory", "cc");
    if (static_cast<uint8_t>(ax) != 0x80) return false;
    ax = 0x4310;
    asm volatile("pushw %%es\n\tint $0x2f\n\tmovw %%es, %w2\n\tpopw %%es"
                 : "+a"(ax), "=b"(offset), "=d"(segment)
                 :
                 : "memory", "cc");
    XmsEntry = static_cast<uint32_t>(segment) << 16 | offset;
    return XmsEntry != 0;
}

uint16_t XmsLargestFree() { return CallXms(0x08, 0).Ax; }

uint8_t XmsAllocate(uint16_t kb, uint16_t& handle) {
    XmsResult result = CallXms(0x09, kb);
    handle = result.Dx;
    return XmsCode(result);
}

uint8_t XmsFree(uint16_t handle) { return XmsCode(CallXms(0x0A, handle)); }

uint8_t XmsMove(uint32_t count, uint16_t fromHandle, uint32_t from, uint16_t toHandle, uint32_t to) {
    struct {
        uint32_t Length;
        uint16_t FromHandle;
        uint32_t From;
        uint16_t ToHandle;
        uint32_t To;
    } __attribute__((packed)) move = {count, fromHandle, from, toHandle, to};
    return XmsCode(CallXms(0x0B, 0, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&move))));
}
