#pragma once

#include "service/Records.h"

namespace acquisition {

// How many units an order needs and how many it has, the same for the entry form, the summary and the
// record lists.
struct UnitCounters {
    // The sum of the lines' quantities, leaving out lines that need no unit.
    static int TotalUnitCount(const service::ItemRecord& order);
    // The units recorded; on an exchange order only those recorded for one of its lines.
    static int RecordedUnitCount(const service::ItemRecord& order);
};

}  // namespace acquisition
