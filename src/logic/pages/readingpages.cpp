/*
 * Implements the reading-page rules on top of pagenames. An arrived name is cut at its fragment
 * and folded from a module class page to its table page, which gives the kept name. That kept name
 * is checked for keepability and classified through pages::dispatch. The same kept name feeds the
 * module number, the address to reopen the page at, and the test of whether an arrival shows it.
 * Student text is normalised on its own path: character by character, then made well-formed,
 * trimmed and cut.
 */
#include "logic/pages/readingpages.h"

#include "logic/pages/classaddress.h"
#include "logic/pages/pagenames.h"
#include "logic/text/textrules.h"

namespace reading {

namespace {

bool isControl(QChar c) {
  // ASCII controls are C0 (below 0x20) and DEL; beyond ASCII, Qt's Other_Control category decides.
  if (c.unicode() < 0x80) return c.unicode() < 0x20 || c.unicode() == 0x7f;
  return c.category() == QChar::Other_Control;
}

bool isLineBreak(QChar c) {
  return c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

}  // namespace

QString keptName(QStringView arrived) {
  const qsizetype hash = arrived.indexOf(u'#');
  const QStringView page = hash < 0 ? arrived : arrived.first(hash);
  // For example "mod07c.qx#top" is cut to "mod07c.qx" and then folded to "qx070001.qx".
  if (std::optional<QString> table = pages::tablePageOfClassPage(page)) return *table;
  return page.toString();
}

QString keptName(const QString& arrived) {
  // When neither cutting nor folding would change the name, the same QString is returned and
  // shares its text; otherwise the view overload builds a new one.
  if (!arrived.contains(u'#') && !pages::tablePageOfClassPage(arrived)) return arrived;
  return keptName(QStringView(arrived));
}

bool isKeepable(QStringView name) {
  if (name.isEmpty() || name.size() > kLongestName || name.front().isSpace() || name.back().isSpace()) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (isControl(c)) return false;
    // A valid pair is stepped over as one character; any other surrogate, lone high or lone low,
    // refuses the name.
    if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (c.isSurrogate()) return false;
  }
  return true;
}

bool isReadingPage(QStringView keptName) {
  if (!isKeepable(keptName)) return false;
  // Every Arrival value is listed, so dispatch's order of tests alone decides; the final return
  // covers only a value outside the enum.
  switch (pages::dispatch(keptName)) {
    case pages::Arrival::Video:
    case pages::Arrival::Narration:
    case pages::Arrival::SearchTrigger:
    case pages::Arrival::IndexTrigger:
    case pages::Arrival::HistTrigger:
    case pages::Arrival::StartPage:
    case pages::Arrival::ContentsPage: return false;
    case pages::Arrival::ClassPage:
    case pages::Arrival::ModuleTable:
    case pages::Arrival::Ordinary: return true;
  }
  return false;
}

std::optional<int> moduleOf(QStringView keptName) {
  const std::optional<int> module = pages::moduleOf(keptName);
  // pages::moduleOf takes any two digits, so 00 and 25 to 99 are refused here.
  if (!module || *module < 1 || *module > pages::kModules) return std::nullopt;
  return module;
}

QString address(const QString& fileLocn, const QString& keptName, int screenSize) {
  return classaddress::addressForClass(fileLocn + keptName, fileLocn, screenSize);
}

bool shows(QStringView arrived, const QString& kept) {
  // A module table page has the same kept name as its class page, yet it never counts as shown,
  // because the viewer moves on from it at once; an empty kept name matches nothing.
  return !kept.isEmpty() && keptName(arrived) == kept && pages::dispatch(arrived) != pages::Arrival::ModuleTable;
}

QString studentText(QStringView text, int longest, Breaks breaks) {
  const bool kept = breaks == Breaks::Kept;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // CR LF is read as one break, so joined text gets one space and kept text one LF, not two.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      out += kept ? u'\n' : u' ';
      ++i;
    } else if (kept && (c == u'\n' || c == u'\r' || isLineBreak(c))) {
      out += u'\n';
    } else if (kept && c == u'\t') {
      out += c;
    } else if (isControl(c) || isLineBreak(c)) {
      out += u' ';
    } else {
      out += c;
    }
  }
  // Well-forming and the trim come before the cut, so the limit counts final characters. Take
  // "abcd" plus one surrogate pair (size 6) with longest 5: cut starts at 5, out[4] is a high
  // surrogate, so cut becomes 4 and the result is "abcd".
  out = textrules::wellFormed(out).trimmed();
  if (out.size() > longest) {
    // A negative longest gives an empty text.
    qsizetype cut = qMax(0, longest);
    if (cut > 0 && out[cut - 1].isHighSurrogate()) --cut;
    out.truncate(cut);
    out = out.trimmed();
  }
  return out;
}

}  // namespace reading
