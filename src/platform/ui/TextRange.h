#pragma once

#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace ui {

// A stretch of an input's text, in UTF-16 units, as the input delegates receive it.
struct TextRange {
    int location = 0;
    int length = 0;

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// One edit of an input's text: `range` of the old text is replaced by `replacement`.
struct TextChange {
    TextRange range;
    QString replacement;
};

// The edit that turned `before` into `after`, where the cursor now stands at `cursorAfter`. An edit
// leaves the cursor at the end of what it inserted, so the unchanged tail is matched first and may not
// reach before the cursor; the unchanged head takes what is left. Repeated letters ("aaa") then give
// the range the user actually touched.
inline TextChange DiffTextChange(const QString& before, const QString& after, int cursorAfter) {
    const int common = std::min(before.size(), after.size());
    cursorAfter = std::clamp(cursorAfter, 0, static_cast<int>(after.size()));
    const int maxSuffix = std::min(common, static_cast<int>(after.size()) - cursorAfter);
    int suffix = 0;
    while (suffix < maxSuffix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    const int maxPrefix = common - suffix;
    int prefix = 0;
    while (prefix < maxPrefix && before.at(prefix) == after.at(prefix)) ++prefix;
    return {{prefix, static_cast<int>(before.size()) - prefix - suffix},
            after.mid(prefix, after.size() - prefix - suffix)};
}

// The stretch a backspace removes at `cursor`: the code point before it (both halves of a surrogate pair).
inline TextRange BackspaceRange(const QString& text, int cursor) {
    if (cursor <= 0) return {cursor, 0};
    int start = cursor - 1;
    if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate()) --start;
    return {start, cursor - start};
}

// The stretch a forward delete removes at `cursor`: the next whole character as the reader sees it.
inline TextRange ForwardDeleteRange(const QString& text, int cursor) {
    if (cursor >= text.size()) return {cursor, 0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(cursor);
    const int next = finder.toNextBoundary();
    return {cursor, (next > cursor ? next : cursor + 1) - cursor};
}

}  // namespace ui
