#include "acquisition/UnitCounters.h"

#include <algorithm>
#include <limits>

#include "service/ServiceValues.h"

namespace acquisition {

int UnitCounters::TotalUnitCount(const service::ItemRecord& order) {
    // Summed wide and held at the int range, so huge quantities from the service cannot wrap around.
    qint64 total = 0;
    for (const service::OrderLine& line : order.Lines) {
        if (line.LineKind != service::LineKindExcluded) total += line.Quantity;
    }
    return int(std::clamp<qint64>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int UnitCounters::RecordedUnitCount(const service::ItemRecord& order) {
    if (order.OrderType != service::OrderTypeExchange) return int(order.Units.size());
    int recorded = 0;
    for (const service::UnitRecord& unit : order.Units) {
        if (!unit.LinkedRecordKey.trimmed().isEmpty()) ++recorded;
    }
    return recorded;
}

}  // namespace acquisition
