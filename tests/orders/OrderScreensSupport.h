#pragma once

// What the order-list and action-screen tests share beside the common test vocabulary: order lists
// in the service's shape, one standing reply per operation, taps that pump the work they start.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include "TestService.h"
#include "app/ScreenRoles.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "support/Pump.h"
#include "support/Vocabulary.h"

namespace ordertest {

struct Order {
    QString type;
    QString id;
    QString name;
    QString phone;
    QString address;
    QDateTime mode2;
    QDateTime mode4;
    QString title;
};

inline QByteArray Element(const QString& name, const QString& value) {
    if (value.isNull()) return QByteArray();
    return "<" + name.toUtf8() + ">" + value.toHtmlEscaped().toUtf8() + "</" + name.toUtf8() + ">";
}

inline QByteArray Result(const QString& operation, const QByteArray& content) {
    const QByteArray op = operation.toUtf8();
    return "<" + op + "Response xmlns=\"http://workorders.example/service/\"><" + op + "Result>" + content + "</" + op +
           "Result></" + op + "Response>";
}

inline QByteArray OrdersReply(const QString& operation, const QList<Order>& orders) {
    QByteArray content;
    const auto date = [](const QDateTime& time) {
        return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
    };
    for (const Order& order : orders) {
        content += "<ItemRecord>" + Element(QStringLiteral("OrderType"), order.type) +
                   Element(QStringLiteral("OrderId"), order.id) + Element(QStringLiteral("CustomerName"), order.name) +
                   Element(QStringLiteral("Phone"), order.phone) + Element(QStringLiteral("Address"), order.address) +
                   Element(QStringLiteral("ListTitle"), order.title) +
                   Element(QStringLiteral("Mode2Date"), date(order.mode2)) +
                   Element(QStringLiteral("Mode4Date"), date(order.mode4)) + "</ItemRecord>";
    }
    return Result(operation, content);
}

// Scripts one standing reply per operation: a new reply for an operation replaces its earlier one.
class Replies {
public:
    explicit Replies(testservice::TestService& service) : service_(service) {}
    void Set(const QString& operation, const QByteArray& bodyContent, int delayMs = 0) {
        testservice::Response response;
        response.body = testservice::TestService::Envelope(bodyContent);
        response.delayMs = delayMs;
        Script(operation, response);
    }
    // A SOAP fault with that text.
    void Fault(const QString& operation, const QString& text) {
        testservice::Response response;
        response.status = 500;
        response.body = testservice::TestService::FaultEnvelope(text);
        Script(operation, response);
    }

private:
    void Script(const QString& operation, const testservice::Response& response) {
        replies_.insert(operation, response);
        service_.ClearScript();
        for (auto it = replies_.cbegin(); it != replies_.cend(); ++it) service_.Script(it.key(), it.value());
    }

    testservice::TestService& service_;
    QHash<QString, testservice::Response> replies_;
};

// A tap as the technician makes it, then the work it starts.
inline void Tap(ui::View* view) {
    testsupport::Tap(view);
    testsupport::PumpEvents();
}

// A tap on a row, scrolled into sight first.
inline void TapRow(ui::TableView* table, const ui::IndexPath& path) {
    testsupport::TapRow(table, path);
    testsupport::PumpEvents();
}

}  // namespace ordertest
