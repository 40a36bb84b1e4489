#pragma once
// Small rules of reading text that the data files, the search box, the history log, the
// shared blocks and the launcher's lines all follow, each written once.
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace textrules {

// `text` without the spaces (U+0020, nothing else) at both of its ends.
QStringView trimSpaces(QStringView text);
QByteArrayView trimSpaces(QByteArrayView text);

// A whole number: optional spaces around it, an optional sign, then one or more ASCII
// digits. No hex, fractions, exponents or digit grouping, and no other white space: the
// files and lines read hold plain numbers, and guessing at anything else would hide a
// broken one. The value saturates far beyond every range asked for (so a long run of digits
// cannot overflow into range); callers check their own range.
std::optional<qint64> wholeNumber(QStringView text);
std::optional<qint64> wholeNumber(QByteArrayView text);

// Text that came from outside the program (a student's note, a page's title, a path given on
// a command line) as it is shown among the program's own words: isolated in U+2068 FIRST STRONG
// ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE, so that its direction controls and right-to-left
// letters stay inside it and it takes its direction from its own first letter. The text's own
// isolates are balanced: a U+2069 with no opening of its own would close ours, so one more
// opening goes before the text for each, and a closing after it for each one left open. No
// text is shown as none.
QString isolated(QStringView outside);
// The same for a value that ends its line in a file a person reads: the line's end closes
// every isolate, so nothing of the file's own can be taken in and no balance is needed; just
// one U+2068 before and one U+2069 after, which unisolated() takes off again exactly.
QString isolatedToLineEnd(QStringView outside);
// A value written by isolatedToLineEnd() as it was before: one U+2068 at the start and one
// U+2069 at the end taken off; anything else is returned as it is.
QStringView unisolated(QStringView written);

// `text` with each lone surrogate made U+FFFD: UTF-8 cannot write one, and a file must give
// back what was kept.
QString wellFormed(QStringView text);

// FNV-1a: the hash of the open-addressing tables of names and words.
constexpr std::uint32_t hash(QByteArrayView bytes) {
  std::uint32_t h = 2166136261u;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace textrules
