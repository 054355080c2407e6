#include "platform/sim/system_state.h"

#include <stddef.h>
#include <stdint.h>

// The linker's bounds of the section; weak, so that a link without the system
// finds an empty one.
extern "C" char __start_drift_state[] __attribute__((weak));
extern "C" char __stop_drift_state[] __attribute__((weak));

// Not instrumented: the section also holds the address sanitizer's red zones
// between globals, which may be written but not checked. Volatile, so that the
// compiler makes no call to memset of the loops, which the sanitizer would check:
// bytes up to a 32-byte boundary, then 32 bytes a store, then the last few.
typedef char ThirtyTwoBytes __attribute__((vector_size(32)));

__attribute__((no_sanitize("address", "undefined"))) void ZeroSystemState() {
    volatile char* at = __start_drift_state;
    volatile char* end = __stop_drift_state;
    for (; at < end && reinterpret_cast<uintptr_t>(at) % sizeof(ThirtyTwoBytes) != 0; at++) *at = 0;
    for (; end - at >= static_cast<ptrdiff_t>(sizeof(ThirtyTwoBytes)); at += sizeof(ThirtyTwoBytes)) {
        *reinterpret_cast<volatile ThirtyTwoBytes*>(at) = ThirtyTwoBytes{};
    }
    for (; at < end; at++) *at = 0;
}

// Read a byte at a time, past the sanitizer's checks, for the same red zones.
__attribute__((no_sanitize("address"))) std::string SystemStateBytes() {
    std::string bytes;
    for (const volatile char* p = __start_drift_state; p < __stop_drift_state; p++) bytes += *p;
    return bytes;
}
