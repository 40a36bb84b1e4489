/*
 * Keeps the student's highlights in memory and in a line-based store file, and changes them.
 * highlightfile turns the list into tab-separated records and back, escaping backslashes and
 * control characters so that no field can hold a tab or a line break. Highlights holds marks_ in
 * insertion order and index_ mapping each id to its position in marks_; every change keeps the two
 * aligned and then rewrites the whole file through commit. load fills both from the file, and each
 * change first refuses when the file is not usable. Imports from annotation files arrive through
 * importFrom, which reads, parses and then merges by id.
 */
#include "logic/highlights/highlights.h"

#include "logic/highlights/highlightexport.h"
#include "logic/pages/readingpages.h"
#include "logic/text/textrules.h"
#include "platform/filesystem.h"

#include <QSet>

#include <algorithm>

namespace highlights {

namespace {

// The number of tab-separated fields in each record, in the order encode writes them: id, page,
// start, end, created, modified, quote, prefix, suffix, note.
constexpr int kFields = 10;

const QString kNotAPage =
    QStringLiteral("only pages of the course are highlighted, not start, contents or media pages");

QString full() {
  return QStringLiteral("%1 passages are highlighted, the most there can be").arg(highlightfile::kCapacity);
}

QString timeText(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

}  // namespace

// Line breaks are kept, unlike other student text, so a note can hold several lines.
QString noteText(QStringView text, int longest) { return reading::studentText(text, longest, reading::Breaks::Kept); }

namespace highlightfile {

// Backslash, line feed, tab and carriage return get letter escapes; any other control character
// becomes \x and two hex digits, so U+0001 is written "\x01" and no field can split a record.
QString escaped(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'\\': out += QLatin1String("\\\\"); break;
      case u'\n': out += QLatin1String("\\n"); break;
      case u'\t': out += QLatin1String("\\t"); break;
      case u'\r': out += QLatin1String("\\r"); break;
      default:
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
          out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
          out += c;
    }
  }
  return out;
}

// Undoes escaped exactly and refuses anything escaped would never write, so a hand-edited file
// with a stray escape fails decoding instead of changing the text.
std::optional<QString> unescaped(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\') {
      out += text[i];
      continue;
    }
    // A backslash as the last character escapes nothing.
    if (++i == text.size()) return std::nullopt;
    switch (text[i].unicode()) {
      case u'\\': out += u'\\'; break;
      case u'n': out += u'\n'; break;
      case u't': out += u'\t'; break;
      case u'r': out += u'\r'; break;
      case u'x': {
        // Here i is at the 'x', so two hex digits must follow it.
        if (i + 2 >= text.size()) return std::nullopt;
        bool ok = false;
        const uint code = text.sliced(i + 1, 2).toUInt(&ok, 16);
        // Only codes that escaped writes in \x form are accepted; "\x41" is refused, since 'A' is
        // never escaped.
        if (!ok || !(code < 0x20 || code == 0x7f)) return std::nullopt;
        out += QChar(char16_t(code));
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

// Fields are joined by tabs and records end with a line feed; both are escaped inside fields, so
// neither can appear there.
QByteArray encode(const std::vector<Highlight>& highlights) {
  QByteArray out = store::header(kKind, kVersion);
  for (const Highlight& h : highlights) {
    const QString line = QStringList{h.id.toString(QUuid::WithoutBraces),
                                     h.page,
                                     QString::number(h.selector.start),
                                     QString::number(h.selector.end),
                                     timeText(h.created),
                                     timeText(h.modified),
                                     escaped(h.selector.exact),
                                     escaped(h.selector.prefix),
                                     escaped(h.selector.suffix),
                                     escaped(h.note)}
                             .join(u'\t');
    out += line.toUtf8() + '\n';
  }
  return out;
}

Result<std::vector<Highlight>> decode(QByteArrayView bytes) {
  using Decoded = Result<std::vector<Highlight>>;
  Result<std::vector<store::Record>> records = store::records(bytes, kKind, kVersion);
  if (!records) return Decoded::failed(records.error());
  std::vector<Highlight> out;
  QSet<QUuid> seen;
  for (const store::Record& record : *records) {
    const std::vector<QStringView> f = store::fields(record.text, kFields);
    const auto wrong = [&](const QString& why) { return Decoded::failed(store::atLine(record.line, why)); };
    // A record with fewer than ten fields fails the whole file and reports its line number, rather
    // than being skipped.
    if (f.size() < kFields)
      return wrong(QStringLiteral("a highlight has %1 fields, not %2").arg(f.size()).arg(kFields));
    Highlight h;
    h.id = QUuid::fromString(f[0]);
    if (h.id.isNull()) return wrong(QStringLiteral("not the id of a highlight"));
    // The page is normalized with keptName before the check, the same way add and merge treat it.
    h.page = reading::keptName(f[1]);
    if (!reading::isReadingPage(h.page)) return wrong(QStringLiteral("not the name of a page to read"));
    bool startOk = false;
    bool endOk = false;
    h.selector.start = f[2].toLongLong(&startOk);
    h.selector.end = f[3].toLongLong(&endOk);
    if (!startOk || !endOk || h.selector.start < 0 || h.selector.end <= h.selector.start)
      return wrong(QStringLiteral("not the offsets of a passage"));
    h.created = QDateTime::fromString(f[4].toString(), Qt::ISODateWithMs);
    h.modified = QDateTime::fromString(f[5].toString(), Qt::ISODateWithMs);
    if (!h.created.isValid() || !h.modified.isValid()) return wrong(QStringLiteral("not a time"));
    h.created = h.created.toUTC();
    h.modified = h.modified.toUTC();
    const std::optional<QString> exact = unescaped(f[6]);
    const std::optional<QString> prefix = unescaped(f[7]);
    const std::optional<QString> suffix = unescaped(f[8]);
    const std::optional<QString> note = unescaped(f[9]);
    if (!exact || !prefix || !suffix || !note) return wrong(QStringLiteral("a backslash that escapes nothing"));
    // These are the same limits add and highlightOf impose: a non-empty quote of at most
    // kLongestQuote characters and at most 2 * kContext characters of context on each side.
    if (exact->isEmpty() || exact->size() > kLongestQuote || prefix->size() > 2 * kContext ||
        suffix->size() > 2 * kContext)
      return wrong(QStringLiteral("not the words of a passage"));
    // A repeated id is skipped after its record has been checked, so the first record with that id
    // wins and a malformed duplicate still fails the file.
    if (seen.contains(h.id)) continue;
    // The capacity is counted after duplicates are dropped, so only distinct highlights beyond
    // kCapacity fail the file.
    if (int(out.size()) == kCapacity)
      return Decoded::failed(QStringLiteral("it holds more than %1 highlights").arg(kCapacity));
    h.selector.exact = *exact;
    h.selector.prefix = *prefix;
    h.selector.suffix = *suffix;
    h.note = noteText(*note);
    seen.insert(h.id);
    out.push_back(std::move(h));
  }
  return out;
}

}  // namespace highlightfile

Highlights::Highlights(FileSystem& files, QString path, store::Writer* writer)
    : FileBacked(files, std::move(path), highlightfile::kLargest, writer), files_(files) {}

// Both containers are cleared first, so a failed read or decode leaves the list empty rather than
// half filled.
Done Highlights::load() {
  marks_.clear();
  index_.clear();
  const Result<QByteArray> bytes = file_.read();
  if (!bytes) return Done::failed(bytes.error());
  Result<std::vector<Highlight>> decoded = highlightfile::decode(*bytes);
  if (!decoded) return file_.refuse(decoded.error());
  marks_ = std::move(*decoded);
  // index_ maps each id to its position in marks_; every later change relies on this mapping.
  for (size_t i = 0; i < marks_.size(); ++i) index_.insert(marks_[i].id, i);
  return {};
}

const Highlight* Highlights::find(const QUuid& id) const {
  const auto it = index_.constFind(id);
  // The pointer stays valid only until the next change, since add, remove and merge grow or shift
  // marks_.
  return it == index_.cend() ? nullptr : &marks_[*it];
}

std::vector<Highlight> Highlights::onPage(QStringView page) const {
  const QString kept = reading::keptName(page);
  std::vector<Highlight> out;
  for (const Highlight& h : marks_)
    if (h.page == kept) out.push_back(h);
  // The sort is stable, so highlights starting at the same offset keep the order in which they
  // were added.
  std::stable_sort(out.begin(), out.end(),
                   [](const Highlight& a, const Highlight& b) { return a.selector.start < b.selector.start; });
  return out;
}

std::vector<HighlightRow> Highlights::rows(const reading::CourseCatalogue& catalogue) const {
  std::vector<HighlightRow> out;
  out.reserve(marks_.size());
  for (const Highlight& h : marks_) {
    // Module 0 stands for a page with no module, and an entry of 0 for a page not listed in the
    // catalogue; an empty title falls back to the page name.
    HighlightRow row{h, catalogue.title(h.page), reading::moduleOf(h.page).value_or(0), catalogue.entryOf(h.page)};
    if (row.title.isEmpty()) row.title = h.page;
    out.push_back(std::move(row));
  }
  // Listed pages by their line, then the others by name; on a page, by offset.
  std::stable_sort(out.begin(), out.end(), [](const HighlightRow& a, const HighlightRow& b) {
    // Listed rows come before unlisted ones: entries 3, 0, 1 sort as 1, 3, 0, and unlisted rows
    // then sort by page name.
    if ((a.entry == 0) != (b.entry == 0)) return a.entry != 0;
    if (a.entry != b.entry) return a.entry < b.entry;
    if (a.highlight.page != b.highlight.page) return a.highlight.page < b.highlight.page;
    return a.highlight.selector.start < b.highlight.selector.start;
  });
  return out;
}

QString Highlights::unchangeable() const {
  return QStringLiteral("your highlights file %1 is kept as it is and not changed this run: %2")
      .arg(path(), usable().error());
}

// The whole list is written on every change, so the file always holds exactly marks_.
Done Highlights::commit() { return file_.write(highlightfile::encode(marks_)); }

Result<QUuid> Highlights::add(QStringView page, const Selector& selector, const QString& note, const QDateTime& now) {
  using Outcome = Result<QUuid>;
  // Each change checks usability first, so a file that could not be read is never overwritten.
  if (!file_.usable()) return Outcome::failed(unchangeable());
  const QString kept = reading::keptName(page);
  if (!reading::isReadingPage(kept)) return Outcome::failed(kNotAPage);
  if (selector.exact.trimmed().isEmpty() || selector.start < 0 || selector.end <= selector.start)
    return Outcome::failed(QStringLiteral("no words are selected"));
  if (selector.exact.size() > kLongestQuote)
    return Outcome::failed(QStringLiteral("a highlight holds at most %1 characters").arg(kLongestQuote));
  if (size() >= highlightfile::kCapacity) return Outcome::failed(full());
  Highlight h;
  h.id = QUuid::createUuid();
  h.page = kept;
  // The context is cut to the 2 * kContext characters nearest the quote and every text is made
  // well formed, so what decode reads on the next run matches what is held now.
  h.selector = {textrules::wellFormed(selector.exact),
                textrules::wellFormed(QStringView(selector.prefix).right(2 * kContext)),
                textrules::wellFormed(QStringView(selector.suffix).left(2 * kContext)), selector.start, selector.end};
  h.note = noteText(note);
  // The file keeps milliseconds: the store holds what the next run reads.
  const QDateTime time = QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch(), Qt::UTC);
  h.created = time;
  h.modified = time;
  // The index is taken before the push, when marks_.size() is the position the new highlight will
  // have.
  index_.insert(h.id, marks_.size());
  marks_.push_back(std::move(h));
  if (Done written = commit(); !written) return Outcome::failed(written.error());
  return marks_.back().id;
}

Done Highlights::setNote(const QUuid& id, const QString& note, const QDateTime& now) {
  if (!file_.usable()) return Done::failed(unchangeable());
  const auto it = index_.constFind(id);
  if (it == index_.cend()) return Done::failed(QStringLiteral("there is no such highlight"));
  Highlight& h = marks_[*it];
  const QString text = noteText(note);
  // An unchanged note returns success without writing the file or touching the modification time.
  if (h.note == text) return {};
  h.note = text;
  h.modified = QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch(), Qt::UTC);
  return commit();
}

Done Highlights::remove(const QUuid& id) {
  if (!file_.usable()) return Done::failed(unchangeable());
  const auto it = index_.constFind(id);
  // An unknown id counts as already removed: success, and nothing is written.
  if (it == index_.cend()) return {};
  marks_.erase(marks_.begin() + qsizetype(*it));
  // Erasing shifts every later highlight down one position, so the whole index is rebuilt.
  index_.clear();
  for (size_t i = 0; i < marks_.size(); ++i) index_.insert(marks_[i].id, i);
  return commit();
}

Result<Highlights::Merged> Highlights::merge(const std::vector<Highlight>& imported) {
  using Outcome = Result<Merged>;
  if (!file_.usable()) return Outcome::failed(unchangeable());
  Merged merged;
  // Each import is taken by value so it can be normalized without touching the caller's list.
  for (Highlight in : imported) {
    if (!in.created.isValid() || !in.modified.isValid()) {
      ++merged.notAdded;
      continue;
    }
    // Held to what the store keeps, as add() holds a new one.
    in.page = reading::keptName(in.page);
    in.selector.exact = textrules::wellFormed(in.selector.exact);
    in.selector.prefix = textrules::wellFormed(QStringView(in.selector.prefix).right(2 * kContext));
    in.selector.suffix = textrules::wellFormed(QStringView(in.selector.suffix).left(2 * kContext));
    in.note = noteText(in.note);
    in.created = QDateTime::fromMSecsSinceEpoch(in.created.toMSecsSinceEpoch(), Qt::UTC);
    in.modified = QDateTime::fromMSecsSinceEpoch(in.modified.toMSecsSinceEpoch(), Qt::UTC);
    // Validation runs after normalizing, so limits are checked on the text that would be stored.
    if (in.id.isNull() || !reading::isReadingPage(in.page) || in.selector.exact.trimmed().isEmpty() ||
        in.selector.exact.size() > kLongestQuote || in.selector.start < 0 || in.selector.end <= in.selector.start) {
      ++merged.notAdded;
      continue;
    }
    const auto it = index_.constFind(in.id);
    if (it == index_.cend()) {
      // Only new ids are limited by capacity; replacing an existing one never grows the list.
      if (size() >= highlightfile::kCapacity) {
        ++merged.notAdded;
        continue;
      }
      index_.insert(in.id, marks_.size());
      marks_.push_back(std::move(in));
      ++merged.added;
    } else if (in.modified > marks_[*it].modified) {
      marks_[*it] = std::move(in);
      ++merged.replaced;
    } else {
      ++merged.unchanged;
    }
  }
  // The file is written only when something was added or replaced, so an import of known
  // highlights leaves it untouched.
  if (merged.added + merged.replaced > 0) {
    if (Done written = commit(); !written) return Outcome::failed(written.error());
  }
  return merged;
}

Result<Highlights::Merged> Highlights::importFrom(const QString& path) {
  using Outcome = Result<Merged>;
  if (!file_.usable()) return Outcome::failed(unchangeable());
  // The read is capped at annotations::kLargest bytes.
  const Result<QByteArray> bytes = files_.readWhole(path, annotations::kLargest);
  if (!bytes) return Outcome::failed(bytes.error());
  const Result<annotations::Read> read = annotations::read(*bytes);
  if (!read) return Outcome::failed(read.error());
  Result<Merged> merged = merge(read->highlights);
  if (!merged) return merged;
  Merged counted = *merged;
  // Annotations that were not highlights of course pages are reported with those that merge
  // refused, as a single count.
  counted.notAdded += read->notHighlights;
  return counted;
}

}  // namespace highlights
