/*
 * Pulls the ImageAttachment items of one named array out of a recorded SOAP request body with a
 * streaming XML read. A small state machine tracks whether the reader is inside the array and
 * inside an item. It stops at the array's end tag, so any later element with the same name is
 * ignored.
 */
#include "support/Attachments.h"

#include <QXmlStreamReader>

namespace testsupport {

QList<RecordedAttachment> RequestAttachments(const testservice::Request& request, const QString& element) {
    static const QString kInstance = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    QList<RecordedAttachment> items;
    QXmlStreamReader xml(request.body);
    bool inArray = false;
    RecordedAttachment* item = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (!inArray && name == element) {
                inArray = true;
            } else if (inArray && !item && name == QLatin1String("ImageAttachment")) {
                // An item is added only while `item` is null, so no pointer into the list is ever
                // held across an append.
                items.append(RecordedAttachment{});
                item = &items.last();
                // A nil item is marked by xsi:nil="true" in the XML Schema instance namespace.
                item->nil = xml.attributes().value(kInstance, QStringLiteral("nil")) == QLatin1String("true");
            } else if (item && name == QLatin1String("Data")) {
                item->data = QByteArray::fromBase64(xml.readElementText().toLatin1());
            } else if (item && name == QLatin1String("SlotIndex")) {
                // Text that is not a number reads as 0, not as -1.
                item->slotIndex = xml.readElementText().trimmed().toInt();
            }
        } else if (xml.isEndElement()) {
            if (item && xml.name() == QLatin1String("ImageAttachment")) item = nullptr;
            else if (inArray && !item && xml.name() == element) break;
        }
    }
    return items;
}

}  // namespace testsupport
