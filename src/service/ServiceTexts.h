#pragma once

#include <QCoreApplication>
#include <QString>

namespace service {

// The fixed texts of the service holder and the code lists, in one place.
//
// Two kinds live here. User texts (what a technician reads) go through tr(). Wire and transport
// fragments do not: they must equal what the service sends or what our transport reports, so they are
// plain constants.
//
// How TranslateError turns the transport's messages (soap::Client, Qt Network) into user texts; the first
// rule that holds wins, "after the start" meaning found at index 1 or later:
//
//   rule                                         matches, for example                      user text
//   1  equals "The request timed out."           our time-out                              A  took too long
//   2  starts with "HTTP "                       "HTTP 500 Internal Server Error"          B  prefix replaced:
//                                                                                          "The service had a
//                                                                                          problem. Error 500 ..."
//   3  has "Connection refused"                  nothing listens at the address            C  no connection
//   4  has "Host "                               "Host x not found", "Host unreachable"    C  no connection
//   5  "reply" and "could not be read" after     "The reply could not be read: ..."        D  answer not understood
//      the start                                 (malformed, truncated, not SOAP 1.1)
//   6  has "Connection closed"                   the service dropped the connection        E  connection broke off
//   7  has "Network unreachable"                 no route to the service                   C  no connection
//   8  no "handshake" after the start            a fault's own message, "The reply is too  unchanged
//                                                large.", "Connection timed out", ...
//   9  "failed" after the start (with 8's        "SSL handshake failed: ..."               F  no secure connection
//      "handshake")
//  10  anything else                                                                       unchanged
//
// A fault of the service reaches the technician as the service worded it, unless it happens to contain
// one of the fragments above. "Operation canceled" (a cancelled request) is the silent error: nothing in
// this client cancels a call, so it never shows.
struct ServiceTexts {
    Q_DECLARE_TR_FUNCTIONS(ServiceTexts)
public:
    // --- Wire and transport fragments (never translated) ---

    // An error message equal to this produces no callback.
    static QString SilentError() { return QStringLiteral("Operation canceled"); }
    // What the service puts into a text reply to mark it as a failure.
    static QString FailureMarker() { return QStringLiteral("[FAILED]"); }
    // The ten patterns of TranslateError, 1 to 10 (see the table above).
    static QString ErrorPattern(int number);
    // Sent with feedback as the kind of client.
    static QString ClientKind() { return QStringLiteral("Desktop"); }
    // Between the system's name and its version in the feedback's system text.
    static QChar SystemTextSeparator() { return QLatin1Char('/'); }
    // The columns of a code list's table.
    static QString LevelColumn() { return QStringLiteral("Level"); }
    static QString CodeColumn() { return QStringLiteral("Code"); }
    static QString NameColumn() { return QStringLiteral("Name"); }
    static QString ParentCodeColumn() { return QStringLiteral("ParentCode"); }
    // The code of the item a picker shows until its list arrives.
    static QString PlaceholderCode() { return QStringLiteral("--"); }

    // --- User texts ---

    // TranslateError's user texts A to F.
    static QString TimedOutText() { return tr("The service took too long to answer. Please try again."); }  // A
    static QString HttpErrorPrefix() { return tr("The service had a problem. Error "); }                 // B
    static QString NoConnectionText() {                                                                   // C
        return tr("There is no connection to the service. Check the network connection and try again.");
    }
    static QString UnreadableText() {  // D
        return tr("The service's answer could not be understood. Please try again later.");
    }
    static QString ConnectionLostText() {  // E
        return tr("The connection to the service broke off. Please try again.");
    }
    static QString SecureConnectionText() {  // F
        return tr("No secure connection to the service could be made. Check the date and time of this device.");
    }

    // An order list, an order or a completion prompt was asked for and the service sent none.
    static QString NoRecordText() { return tr("The service sent no data for this request. Please try again."); }
    static QString NoSignInReplyText() { return tr("The service did not answer the sign-in. Please try again."); }
    static QString NoUserRecordText() { return tr("The service sent no user for this sign-in. Please try again."); }
    static QString NoSummaryText() { return tr("The service sent no summary of your work."); }
    // A text or version reply without its text or record.
    static QString NoAnswerText() { return tr("The service sent an empty answer. Please try again."); }

    // The name of the placeholder item; a chosen item with this name counts as no choice.
    static QString PlaceholderName() { return tr("Loading..."); }
};

}  // namespace service
