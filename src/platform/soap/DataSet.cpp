#include "platform/soap/DataSet.h"

namespace soap {

DataSet DataSet::Read(Node result) {
    DataSet dataSet;
    for (Node& part : result.ChildNodes()) {
        if (part.Name() != u"diffgram" || part.NamespaceUri() != QStringView(kDiffgramNamespace)) continue;
        // The diffgram's first child is the current data; a later diffgr:before holds old versions.
        if (!part.HasChildren()) break;
        std::vector<Node>& rows = part.ChildNodes().front().ChildNodes();
        for (Node& row : rows) {
            Table* table = nullptr;
            for (Table& candidate : dataSet.tables_) {
                if (candidate.name == row.Name()) table = &candidate;
            }
            if (!table) {
                dataSet.tables_.append(Table{row.Name(), {}});
                table = &dataSet.tables_.last();
            }
            table->rows.append(Row(std::move(row)));
        }
        break;
    }
    return dataSet;
}

}  // namespace soap
