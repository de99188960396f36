#pragma once

#include <QList>
#include <QString>

#include "platform/soap/Node.h"

namespace soap {

inline constexpr char16_t kDiffgramNamespace[] = u"urn:schemas-microsoft-com:xml-diffgram-v1";

// A tabular data set in its usual serialised form: an inline xs:schema, then a diffgr:diffgram whose
// first child (usually NewDataSet) holds the rows. A table is every row with the same element name, in
// the order the tables first appear; rows keep their order. The schema is not needed to read the rows.
class DataSet {
public:
    class Row {
    public:
        explicit Row(Node node) : node_(std::move(node)) {}
        // The cell's text by column element name; null when the row leaves the column out (or it is nil),
        // empty for an empty cell.
        QString Cell(const QString& column) const { return node_.ChildText(column); }
        const Node& Element() const { return node_; }

    private:
        Node node_;
    };

    struct Table {
        QString name;
        QList<Row> rows;
    };

    // The data set held by a reply element (for example <GetItemCodesResult>). A reply without a
    // diffgram, or a diffgram without rows, gives a data set without tables. Pass the reply by move
    // where it is not needed afterwards: the rows are then taken over instead of copied.
    static DataSet Read(Node result);

    const QList<Table>& Tables() const { return tables_; }

private:
    QList<Table> tables_;
};

}  // namespace soap
