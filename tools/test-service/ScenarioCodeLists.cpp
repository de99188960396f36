// The code lists, as tabular data sets.
#include "ScenarioParts.h"

#include <QJsonArray>

namespace testservice {

using namespace scenario;

// Each item is an array of level, code, name and parent code, in that order.
Response Scenario::CodeList(const Call& call, const QString& list) {
    // Only the lists for flag false exist; the other flag gets an empty set.
    const QString flag = call.Arg(QStringLiteral("flag")).trimmed();
    // A flag of "true" or "1" after trimming selects the other list, which has no rows; the data
    // set is still sent, just empty.
    const bool other = flag == QLatin1String("true") || flag == QLatin1String("1");
    QString rows;
    const QJsonArray items = other ? QJsonArray() : data_.value(list).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonArray item = items[i].toArray();
        // Rows are numbered from 1 in Number and from 0 in RowOrder, so the third item has Number
        // 3 and RowOrder 2.
        Values values{{QStringLiteral("Number"), QString::number(i + 1)},
                      {QStringLiteral("RowOrder"), QString::number(i)},
                      {QStringLiteral("Level"), QString::number(item[0].toInt())},
                      {QStringLiteral("Code"), item[1].toString()},
                      {QStringLiteral("Name"), item[2].toString()}};
        // ParentCode is left out of the row entirely when the item's fourth element is empty or
        // absent.
        if (!item[3].toString().isEmpty()) values.insert(QStringLiteral("ParentCode"), item[3].toString());
        rows += templates::Record(QStringLiteral("CodeRow.xml"), values);
    }
    return Reply(call.operation, templates::Record(QStringLiteral("CodeListDataSet.xml"), {{QStringLiteral("Rows"), rows}}));
}

}  // namespace testservice
