#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "TestService.h"

namespace testsupport {

// One ImageAttachment item of a recorded request: a nil item, or its slot and bytes.
struct RecordedAttachment {
    bool nil = false;
    int slotIndex = -1;
    QByteArray data;
};

// The items of the attachment array `element` ("photos" for unit records, "images" for feedback) in the
// request's body, in order; empty when the request has none.
QList<RecordedAttachment> RequestAttachments(const testservice::Request& request,
                                             const QString& element = QStringLiteral("photos"));

}  // namespace testsupport
