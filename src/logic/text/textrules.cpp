/*
 * Both trims and both number readers share one template each: unit() turns a QChar or a byte into
 * one char32_t, so the same loop reads QStringView and QByteArrayView alike. The isolate functions
 * wrap outside text in U+2068 and U+2069 marks, and wellFormed() copies text with lone surrogates
 * replaced.
 */
#include "logic/text/textrules.h"

namespace textrules {

namespace {

// Through unsigned char, so bytes 0x80 to 0xFF give 128 to 255 instead of negative values that
// would wrap to huge codes.
constexpr char32_t unit(char c) { return static_cast<unsigned char>(c); }
constexpr char32_t unit(QChar c) { return c.unicode(); }

template <typename View>
View trim(View text) {
  qsizetype b = 0;
  qsizetype e = text.size();
  while (b < e && unit(text[b]) == U' ') ++b;
  while (e > b && unit(text[e - 1]) == U' ') --e;
  return text.sliced(b, e - b);
}

// Past this the value only grows by digits that can no longer bring it into any range.
constexpr qint64 kSaturation = qint64(1) << 40;

template <typename View>
std::optional<qint64> whole(View text) {
  text = trim(text);
  bool negative = false;
  if (!text.isEmpty() && (unit(text[0]) == U'+' || unit(text[0]) == U'-')) {
    negative = unit(text[0]) == U'-';
    text = text.sliced(1);
  }
  if (text.isEmpty()) return std::nullopt;
  qint64 value = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // digit is unsigned, so a unit below '0' wraps past 9 too: '/' gives 0xFFFFFFFF, and the one
    // test below refuses it.
    const char32_t digit = unit(text[i]) - U'0';
    if (digit > 9) return std::nullopt;
    // Digits past 2^40 are still checked but no longer added; the largest value reached stays
    // under ten times 2^40, far within qint64.
    if (value < kSaturation) value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace

QStringView trimSpaces(QStringView text) { return trim(text); }
QByteArrayView trimSpaces(QByteArrayView text) { return trim(text); }

std::optional<qint64> wholeNumber(QStringView text) { return whole(text); }

namespace {
constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;
}  // namespace

QString isolated(QStringView outside) {
  if (outside.isEmpty()) return {};
  qsizetype open = 0;      // the text's own isolates not yet closed
  qsizetype unopened = 0;  // closings of the text's with no opening of its own
  for (const QChar c : outside) {
    // U+2066 to U+2068 are the three openings: left-to-right, right-to-left and first strong.
    if (c.unicode() >= kLeftToRightIsolate && c.unicode() <= kFirstStrongIsolate)
      ++open;
    else if (c.unicode() == kPopDirectionalIsolate && open > 0)
      --open;
    else if (c.unicode() == kPopDirectionalIsolate)
      ++unopened;
  }
  QString out;
  out.reserve(outside.size() + unopened + open + 2);
  // fill() with a size also sets the length. Example: a, U+2069, b, U+2066, c has one closing with
  // no opening and one opening left open, so two U+2068 go before the text and two U+2069 after
  // it.
  out.fill(QChar(kFirstStrongIsolate), 1 + unopened);
  out += outside;
  out += QString(1 + open, QChar(kPopDirectionalIsolate));
  return out;
}

QString isolatedToLineEnd(QStringView outside) {
  return QChar(kFirstStrongIsolate) + outside.toString() + QChar(kPopDirectionalIsolate);
}

QStringView unisolated(QStringView written) {
  if (written.size() >= 2 && written.front() == QChar(kFirstStrongIsolate) &&
      written.back() == QChar(kPopDirectionalIsolate))
    return written.sliced(1, written.size() - 2);
  return written;
}
std::optional<qint64> wholeNumber(QByteArrayView text) { return whole(text); }

QString wellFormed(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A high surrogate followed by a low one is a valid pair, copied whole, with i stepped past
    // its low half.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
    } else if (c.isSurrogate()) {
      out += QChar(QChar::ReplacementCharacter);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace textrules
