#include "support/system_test.h"
