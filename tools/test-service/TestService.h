#pragma once

#include <QObject>

namespace testservice {

// The local stand-in of the work-order service, on 127.0.0.1.
class TestService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

}  // namespace testservice
