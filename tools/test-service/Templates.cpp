/*
 * Loads text templates from the ":/templates/" resources and fills their {{Name}} placeholders
 * line by line to build the service's response bodies. Template caches each file after its first
 * successful read, and every other function reads templates through it. Elements lists a
 * template's line-leading element names, which callers use as the order for inserting child
 * elements. ValuesOf turns a JSON object into placeholder values. ResultBody, TextBody and
 * FailedBody fill the three response templates and encode the text as UTF-8.
 */
#include "Templates.h"

#include <QFile>
#include <QRegularExpression>

namespace testservice::templates {

// The cache is a function-local static. A missing file logs a warning and returns a null string
// without being cached, so every later call retries the file and warns again.
QString Template(const QString& name) {
    static QHash<QString, QString> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd()) return *found;
    QFile file(QStringLiteral(":/templates/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("test service: no template %s", qPrintable(name));
        return QString();
    }
    const QString text = QString::fromUtf8(file.readAll());
    cache.insert(name, text);
    return text;
}

QStringList Elements(const QString& name) {
    // Only lines that begin exactly with "<Name>" count, so closing tags, indented elements and
    // lines beginning with a placeholder are left out. Names come in template order.
    static const QRegularExpression element(QStringLiteral("^<(\\w+)>"), QRegularExpression::MultilineOption);
    QStringList names;
    auto matches = element.globalMatch(Template(name));
    while (matches.hasNext()) names.append(matches.next().captured(1));
    return names;
}

QString Fill(const QString& text, const Values& values) {
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{(&?)(\\w+)\\}\\}"));
    QString out;
    // A line is kept only if every placeholder on it has a value, so
    // "<Message>{{Message}}</Message>" vanishes when Message is unset. Empty lines are dropped,
    // and each kept line ends with a newline.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString filled;
        qsizetype from = 0;
        bool keep = true;
        auto matches = placeholder.globalMatch(line);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const auto value = values.constFind(match.captured(2));
            if (value == values.constEnd()) {
                keep = false;
                break;
            }
            filled += line.mid(from, match.capturedStart() - from);
            // {{Name}} is HTML-escaped, while {{&Name}} is inserted as is, for XML that is already
            // built.
            filled += match.captured(1).isEmpty() ? value->toHtmlEscaped() : *value;
            from = match.capturedEnd();
        }
        if (keep) out += filled + line.mid(from) + QLatin1Char('\n');
    }
    return out;
}

QString Record(const QString& name, const Values& values) { return Fill(Template(name), values); }

QString Wrap(const QString& element, const QString& content) {
    return QLatin1Char('<') + element + QLatin1Char('>') + content + QStringLiteral("</") + element + QLatin1Char('>');
}

Values ValuesOf(const QJsonObject& object) {
    // Strings such as "-2d 9:05" become the current date moved back two days, at 09:05, in
    // DateTimeText form. Arrays, objects and nulls produce no value, so the lines that use them
    // are dropped.
    static const QRegularExpression relative(QStringLiteral("^([+-]?\\d+)d (\\d{1,2}):(\\d{2})$"));
    Values values;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        if (value.isString()) {
            const QRegularExpressionMatch match = relative.match(value.toString());
            if (match.hasMatch()) {
                const QDateTime time(QDate::currentDate().addDays(match.captured(1).toInt()),
                                     QTime(match.captured(2).toInt(), match.captured(3).toInt()));
                values.insert(it.key(), DateTimeText(time));
            } else {
                values.insert(it.key(), value.toString());
            }
        } else if (value.isBool()) {
            values.insert(it.key(), Bool(value.toBool()));
        } else if (value.isDouble()) {
            values.insert(it.key(), QString::number(value.toInteger()));
        }
    }
    return values;
}

QString DateTimeText(const QDateTime& time) { return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

QString Bool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QByteArray ResultBody(const QString& operation, const QString& result) {
    Values values{{QStringLiteral("Operation"), operation}};
    // A null result leaves Result unset, so its template line drops. An empty but non-null result
    // keeps the line.
    if (!result.isNull()) values.insert(QStringLiteral("Result"), result);
    return Record(QStringLiteral("Response.xml"), values).toUtf8();
}

QByteArray TextBody(const QString& operation, const QString& text) {
    return Record(QStringLiteral("TextResponse.xml"), {{QStringLiteral("Operation"), operation}, {QStringLiteral("Text"), text}})
        .toUtf8();
}

QByteArray FailedBody(const QString& operation, const QString& text) {
    return Record(QStringLiteral("FailureResponse.xml"),
                  {{QStringLiteral("Operation"), operation}, {QStringLiteral("Text"), text}})
        .toUtf8();
}

}  // namespace testservice::templates
