#pragma once

#include <QString>

namespace app {

// A screen that opened the companion application and takes the value it hands back: it finds its unit by
// `code` and sends `value` to the service.
class CompanionReceiver {
public:
    virtual ~CompanionReceiver() = default;
    virtual void LookupAndSubmit(const QString& code, const QString& value) = 0;
};

}  // namespace app
