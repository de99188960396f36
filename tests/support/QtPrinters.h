/*
 * Gives GoogleTest PrintTo overloads for Qt strings, byte arrays, string lists and rectangles, so
 * failed assertions show quoted text or (x, y, width, height).
 */
#pragma once
// Readable failure messages for Qt values in GoogleTest assertions.
#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* out) { *out << '"' << bytes.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[';
    // The separator goes before every item but the first, so a two-item list prints as ["a", "b"].
    for (qsizetype i = 0; i < list.size(); ++i) *out << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    *out << ']';
}
inline void PrintTo(const QRectF& rect, std::ostream* out) {
    *out << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ')';
}
