/*
 * Counts an order's needed units as the summed quantities of its non-excluded lines. It counts its
 * recorded units as all its units or, on an exchange order, only those whose linked record key is
 * not blank.
 */
#include "acquisition/UnitCounts.h"

#include "service/ServiceValues.h"

namespace acquisition {

int UnitCounts::TotalUnitCount(const service::ItemRecord& order) {
    int total = 0;
    for (const service::OrderLine& line : order.Lines) {
        if (line.LineKind != service::LineKindExcluded) total += line.Quantity;
    }
    return total;
}

int UnitCounts::RecordedUnitCount(const service::ItemRecord& order) {
    if (order.OrderType != service::OrderTypeExchange) return int(order.Units.size());
    int recorded = 0;
    for (const service::UnitRecord& unit : order.Units) {
        if (!unit.LinkedRecordKey.trimmed().isEmpty()) ++recorded;
    }
    return recorded;
}

}  // namespace acquisition
