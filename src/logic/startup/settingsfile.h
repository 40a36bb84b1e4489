#pragma once
// The program's settings file: INI text ("[group]" lines, then "key=value" lines), as
// desktop programs keep theirs. The file may be shared with other programs, or edited by
// hand, in any encoding and with any line ends: it is read and edited as bytes, and only
// the line of the entry the program sets ever changes. Group and key names are ASCII.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace settingsfile {

// The largest settings file read; a larger one is not the program's.
inline constexpr qint64 kLargest = 1024 * 1024;

// Why the text cannot be edited without harm to what else it holds (it is not text in an
// encoding where ASCII names are ASCII bytes, such as UTF-16); nothing when it can.
std::optional<QString> whyNotEditable(QByteArrayView text);

// The value of `key` in `group` (its first entry there), trimmed; nothing when the text has
// no such entry.
std::optional<QByteArray> value(QByteArrayView text, QByteArrayView group, QByteArrayView key);
// The text with `key` in `group` set to `value`: the line of the entry value() reads
// replaced, its line end kept; else a line added after the last entry of the group's first
// heading; else the group added at the end. Every other byte stays as it was. An added line
// ends as the line before it does (or, after a last line with no line end, as the file's
// first line does).
QByteArray withValue(QByteArrayView text, QByteArrayView group, QByteArrayView key, QByteArrayView value);

}  // namespace settingsfile
