// The result type lives with the host records, below every layer that uses it.
#pragma once

#include "host/records/Result.h"
