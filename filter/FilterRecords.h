// The request records moved to host/records/FilterRecords.h, below every
// layer that fills them; this name stays for hosts that include it.
#pragma once

#include "host/records/FilterRecords.h"
