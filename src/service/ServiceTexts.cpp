#include "service/ServiceTexts.h"

#include <iterator>

namespace service {

QString ServiceTexts::ErrorPattern(int number) {
    // Fragments of the messages soap::Client reports (its own and Qt Network's); see the table in the header.
    static const char* const patterns[] = {
        "The request timed out.",  // 1
        "HTTP ",                   // 2
        "Connection refused",      // 3
        "Host ",                   // 4
        "reply",                   // 5
        "could not be read",       // 6
        "Connection closed",       // 7
        "Network unreachable",     // 8
        "handshake",               // 9
        "failed",                  // 10
    };
    if (number < 1 || number > int(std::size(patterns))) return QString();
    return QString::fromLatin1(patterns[number - 1]);
}

}  // namespace service
