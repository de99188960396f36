#pragma once

#include "service/Records.h"

namespace acquisition {

// How many units an order needs and how many are recorded, the same for the entry form and the
// summary: lines that need no unit do not count, and on an exchange order only units linked to a line.
struct UnitCounts {
    static int TotalUnitCount(const service::ItemRecord& order);
    static int RecordedUnitCount(const service::ItemRecord& order);
};

}  // namespace acquisition
