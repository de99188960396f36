#include "platform/soap/DataSet.h"

#include <QHash>

namespace soap {

DataSet DataSet::Read(Node result) {
    DataSet dataSet;
    for (Node& part : result.ChildNodes()) {
        if (part.Name() != u"diffgram" || part.NamespaceUri() != QStringView(kDiffgramNamespace)) continue;
        // The diffgram's first child is the current data; a later diffgr:before holds old versions.
        if (!part.HasChildren()) break;
        std::vector<Node>& rows = part.ChildNodes().front().ChildNodes();
        QHash<QString, qsizetype> tableIndex;  // a reply may name many tables: find each in one step
        for (Node& row : rows) {
            auto it = tableIndex.constFind(row.Name());
            if (it == tableIndex.constEnd()) {
                it = tableIndex.insert(row.Name(), dataSet.tables_.size());
                dataSet.tables_.append(Table{row.Name(), {}});
            }
            dataSet.tables_[*it].rows.append(Row(std::move(row)));
        }
        break;
    }
    return dataSet;
}

}  // namespace soap
