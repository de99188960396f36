#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "platform/soap/Node.h"

namespace service {

// The records exchanged with the work-order service. Plain data: texts null when absent, numbers 0,
// flags false, date-times invalid when absent, nested records and arrays nullopt when absent.
//
// Only the elements the client uses are fields. `Received` is the element as it arrived (invalid for a
// record the client made). Writing a received record back keeps every element that is not a field, and
// every field the client left unchanged, exactly as it arrived and in its place; so a unit taken from an
// order and edited goes back whole, also with elements of a newer service. Nested records and arrays
// that are fields keep their content in the field; `Received` keeps only their (empty) element, as a
// marker of its place.

// The SOAP header handed out by a sign-in. The client never looks inside: it sends back what it got.
struct ServiceSoapHeader {
    soap::Node Received;
};

struct UserRecord {
    QString UserId;
    QString StoreName;
    QString MatchCode;
    QString UserName;
    QString CompanionValue1;
    std::optional<ServiceSoapHeader> Header;
    QString Message;
    bool Success = false;

    soap::Node Received;
};

struct SignInReply {
    QString Message;
    QString StepToken;
    std::optional<ServiceSoapHeader> Header;
    std::optional<QList<UserRecord>> Users;
    bool Success = false;
    bool Complete = false;
    bool UsePassword = false;

    soap::Node Received;
};

struct AppVersionInfo {
    QString LatestVersion;
    QString MinimumVersion;
    QString DownloadUrl;
    QString UpdateMessage;

    soap::Node Received;
};

struct WorkSummary {
    QString Message;
    bool CheckedIn = false;
    bool CheckedOut = false;
    int NewCount = 0;
    int Mode2Count = 0;
    int Mode4Count = 0;
    bool Success = false;

    soap::Node Received;
};

struct AttendanceEntry {
    QString Title;
    QDateTime EntryTime;
    bool EntryKind = false;

    soap::Node Received;
};

struct LocationInfo {
    QString Address;
    double Longitude = 0;
    double Latitude = 0;

    soap::Node Received;
};

struct OrderLine {
    QString LineKey;
    QString LineTitle;
    QString LineUnitKey;
    QString LineKind;
    int Quantity = 0;

    soap::Node Received;

    // The text of the element of that name, as the detail screen shows it; null when absent.
    QString FieldText(const QString& elementName) const;
};

struct UnitRecord {
    QString InnerCode;
    QString InnerCode2;
    QString OuterCode;
    QString MaterialText1;
    QString MaterialText2;
    QString MaterialText3;
    QString MaterialText4;
    QString MaterialText5;
    QString Remark;
    QString PhotoPath1;
    QString PhotoPath2;
    QString PhotoPath3;
    QString PhotoPath4;
    QString PhotoPath5;
    QString PhotoPath6;
    QString LinkedRecordKey;
    QString SectionACode1;
    QString SectionACode2;
    QString SectionACode3;
    QString ServerKey;
    QString UnitStatus;
    QString ServerCode;
    QString OldCode;
    QString NewCode;
    QString OldCompressorCode;
    QString NewCompressorCode;
    QString ItemCode;
    QString ItemText;
    QString TroubleText;
    bool SwitchState1 = false;
    bool SwitchState2 = false;
    bool SwitchState3 = false;
    bool SwitchState4 = false;

    soap::Node Received;
};

struct ItemRecord {
    QString OrderType;
    QString OrderId;
    QString CustomerName;
    QString Phone;
    QString Address;
    QString CompanionValue6;
    QString ProductType;
    QString StatusText;
    QString ArrivalText;
    QString ListTitle;
    QString CompanionValue3;
    QString MatchCode;
    // Never absent for the screens: a reply without them reads as empty.
    QList<OrderLine> Lines;
    QList<UnitRecord> Units;
    QDateTime Mode2Date;
    QDateTime Mode4Date;
    bool CanComplete = false;

    soap::Node Received;

    // The text of the element of that name, as the detail screen shows it (date-times as the service
    // sent them); null when absent.
    QString FieldText(const QString& elementName) const;
};

struct ImageAttachment {
    QByteArray Data;
    int SlotIndex = 0;

    soap::Node Received;
};

struct CompletionPrompt {
    QString ExtraText;
    QString Message;
    QString HintText;
    bool Success = false;

    soap::Node Received;
};

// Reply of an operation the client never calls; kept only as received.
struct Op04Result {
    soap::Node Received;
};

}  // namespace service
