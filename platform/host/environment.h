// Settings the Linux program reads from its environment.
#pragma once

#include <stdlib.h>

// An environment variable's value; null when it is unset or empty.
inline const char* EnvironmentSetting(const char* name) {
    const char* value = getenv(name);
    return value && *value ? value : nullptr;
}
