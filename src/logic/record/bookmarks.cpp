/*
 * Keeps the reader's bookmarks in two text forms and in memory. bookmarkfile encodes and decodes
 * the store's own tab-separated lines, and bookmarkexport writes and reads a hand-editable format
 * of blocks with Module, Title, Page and Note lines. Bookmarks holds the marks in a map keyed by
 * kept name and loads them through its file. After each change it commits the whole set back.
 * Import reads an export file and merges it into the map, folding each page through keptName and
 * checking it with isReadingPage.
 */
#include "logic/record/bookmarks.h"

#include "logic/text/textrules.h"
#include "platform/filesystem.h"

#include <QSet>

#include <algorithm>

namespace reading {

namespace {

// The fields are page, note and own title, in that order; a record may carry fewer, as decode
// checks with f.size().
constexpr int kFields = 3;

const QString kNotAPage = QStringLiteral("only pages of the course are bookmarked, not start, contents or media pages");

QString full() { return QStringLiteral("%1 pages are bookmarked, the most there can be").arg(bookmarkfile::kCapacity); }

}  // namespace

namespace bookmarkfile {

QByteArray encode(const std::vector<Bookmark>& bookmarks) {
  QByteArray out = store::header(kKind, kVersion);
  for (const Bookmark& b : bookmarks)
    out += b.page.toUtf8() + '\t' + b.note.toUtf8() + '\t' + b.ownTitle.toUtf8() + '\n';
  return out;
}

Result<std::vector<Bookmark>> decode(QByteArrayView bytes) {
  using Decoded = Result<std::vector<Bookmark>>;
  Result<std::vector<store::Record>> records = store::records(bytes, kKind, kVersion);
  if (!records) return Decoded::failed(records.error());
  std::vector<Bookmark> out;
  QSet<QString> seen;
  for (const store::Record& record : *records) {
    const std::vector<QStringView> f = store::fields(record.text, kFields);
    Bookmark b;
    // A stored name is folded as an arriving one would be, so "mod07c.qx" is kept as
    // "qx070001.qx". A name that is not a reading page fails the whole file, with its line.
    b.page = keptName(f[0]);
    if (!isReadingPage(b.page))
      return Decoded::failed(store::atLine(record.line, QStringLiteral("not the name of a page to read")));
    // A repeat of a page already read is dropped, keeping the first record's note and title;
    // repeats do not count toward kCapacity.
    if (seen.contains(b.page)) continue;
    // Only a further new page beyond kCapacity fails the file, and then the whole file fails.
    if (int(out.size()) == kCapacity)
      return Decoded::failed(QStringLiteral("it holds more than %1 bookmarks").arg(kCapacity));
    if (f.size() > 1) b.note = oneParagraph(f[1], kLongestNote);
    if (f.size() > 2) b.ownTitle = oneParagraph(f[2], kLongestTitle);
    seen.insert(b.page);
    out.push_back(std::move(b));
  }
  return out;
}

}  // namespace bookmarkfile

namespace bookmarkexport {

namespace {

enum class Label { Module, Title, Page, Note };
constexpr std::array<QLatin1StringView, 4> kLabels = {QLatin1StringView("Module"), QLatin1StringView("Title"),
                                                      QLatin1StringView("Page"), QLatin1StringView("Note")};

std::optional<Label> labelOf(QStringView text) {
  for (size_t i = 0; i < kLabels.size(); ++i)
    if (text.compare(kLabels[i], Qt::CaseInsensitive) == 0) return Label(i);
  return std::nullopt;
}

void appendLine(QByteArray& out, Label label, const QString& value) {
  out += QByteArrayView(kLabels[size_t(label)].data(), kLabels[size_t(label)].size());
  out += ':';
  // An empty value writes the label and colon alone, such as "Note:", with no trailing space.
  if (!value.isEmpty()) out += ' ' + value.toUtf8();
  out += '\n';
}

// The page a Page line names: what follows the address's first "qx2/", as an arriving page's
// name is cut from its address, or the whole value.
QString pageOf(QStringView value) {
  const qsizetype base = value.indexOf(u"qx2/");
  // For example "base/qx2/qx070012.qx#x" gives "qx070012.qx".
  return keptName(base < 0 ? value : value.sliced(base + 4));
}

}  // namespace

QByteArray write(const std::vector<BookmarkRow>& rows, const QString& fileLocn) {
  QByteArray out = store::header(kKind, kVersion);
  out += QStringLiteral(
             "# Bookmarks and notes from Tavrin, in course order: %1 in all.\n"
             "# Each bookmark is a block of lines: Module, Title, Page (its address) and Note.\n"
             "# Tavrin imports Page and Note of each, and keeps a page bookmarked once.\n")
             .arg(rows.size())
             .toUtf8();
  for (const BookmarkRow& row : rows) {
    out += '\n';
    // Module 0, which rows gives a page of no module, is written as "none"; read ignores Module
    // lines anyway.
    appendLine(out, Label::Module, row.module > 0 ? QString::number(row.module) : QStringLiteral("none"));
    // The student's words and the page's title come from outside: isolated, as everywhere they
    // are shown, so that their direction controls keep to their own value.
    const QString title = oneParagraph(row.title, kLongestTitle);
    appendLine(out, Label::Title, title.isEmpty() ? title : textrules::isolatedToLineEnd(title));
    // The Page line carries the full address. On import pageOf cuts it back at its first "qx2/",
    // or keeps it whole when there is none.
    appendLine(out, Label::Page, fileLocn + row.page);
    appendLine(out, Label::Note, row.note.isEmpty() ? row.note : textrules::isolatedToLineEnd(row.note));
  }
  return out;
}

Result<std::vector<Bookmark>> read(QByteArrayView bytes) {
  using Read = Result<std::vector<Bookmark>>;
  Result<std::vector<store::Record>> records = store::records(bytes, kKind, kVersion, store::WrittenBy::Hand);
  if (!records) return Read::failed(records.error());
  std::vector<Bookmark> out;
  // The block being read: the line it began at, the labels seen, the bookmark so far.
  int begun = 0;
  std::array<bool, kLabels.size()> seen{};
  Bookmark b;
  // Closes the open block, at a blank line or at the end. A block without a Page line fails the
  // read; otherwise the bookmark is kept and the block state reset. With no block open it does
  // nothing, so runs of blank lines are harmless.
  const auto endBlock = [&]() -> std::optional<QString> {
    if (begun == 0) return std::nullopt;
    if (!seen[size_t(Label::Page)]) return store::atLine(begun, QStringLiteral("a bookmark without a Page line"));
    out.push_back(std::move(b));
    b = {};
    seen = {};
    begun = 0;
    return std::nullopt;
  };
  for (const store::Record& record : *records) {
    if (record.text.trimmed().isEmpty()) {
      if (std::optional<QString> wrong = endBlock()) return Read::failed(*wrong);
      continue;
    }
    // Lines starting with '#' neither open nor close a block, even in the middle of one.
    if (record.text.startsWith(u'#')) continue;
    const qsizetype colon = record.text.indexOf(u':');
    const std::optional<Label> label =
        colon < 0 ? std::nullopt : labelOf(QStringView(record.text).first(colon).trimmed());
    if (!label)
      return Read::failed(
          store::atLine(record.line, QStringLiteral("not a line of a bookmark (Module:, Title:, Page: or Note:)")));
    // std::exchange marks the label seen and returns whether it already was. A repeated label in
    // one block, as when two blocks lack a blank line between them, fails with its line.
    if (std::exchange(seen[size_t(*label)], true))
      return Read::failed(store::atLine(
          record.line, QStringLiteral("a second %1 line in one bookmark (bookmarks are kept apart by a blank line)")
                           .arg(kLabels[size_t(*label)])));
    if (begun == 0) begun = record.line;
    // The value after the first colon, trimmed, with the isolation the export added taken off. A
    // Module value is dropped, since rows takes the module from the page.
    const QStringView value = textrules::unisolated(QStringView(record.text).sliced(colon + 1).trimmed());
    switch (*label) {
      case Label::Module: break;
      case Label::Title: b.ownTitle = oneParagraph(value, kLongestTitle); break;
      case Label::Page: b.page = pageOf(value); break;
      case Label::Note: b.note = oneParagraph(value, kLongestNote); break;
    }
  }
  // The last block needs no trailing blank line.
  if (std::optional<QString> wrong = endBlock()) return Read::failed(*wrong);
  // A title that is only the page's name, as the export writes for a page with none, is none.
  for (Bookmark& m : out)
    if (m.ownTitle == m.page) m.ownTitle.clear();
  // Pages are not checked here; merge folds them, checks them and sets them against the map.
  return out;
}

}  // namespace bookmarkexport

Bookmarks::Bookmarks(FileSystem& files, QString path, store::Writer* writer)
    : FileBacked(files, std::move(path), bookmarkfile::kLargest, writer), files_(files) {}

Done Bookmarks::load() {
  // The map is cleared first, so a failed read or a refused file leaves no bookmarks from before.
  marks_.clear();
  const Result<QByteArray> bytes = file_.read();
  if (!bytes) return Done::failed(bytes.error());
  Result<std::vector<Bookmark>> decoded = bookmarkfile::decode(*bytes);
  if (!decoded) return file_.refuse(decoded.error());
  // Keyed by kept name; decode has already dropped repeats.
  for (Bookmark& b : *decoded) marks_.insert(b.page, std::move(b));
  return {};
}

const Bookmark* Bookmarks::find(QStringView page) const {
  // The name is folded first, so "mod07c.qx#x" finds the bookmark of "qx070001.qx".
  const auto it = marks_.constFind(keptName(page));
  return it == marks_.cend() ? nullptr : &*it;
}

QString Bookmarks::unchangeable() const {
  // Named with its path: a change is refused for the store's own file, not for a file the
  // change came from (an import).
  return QStringLiteral("your bookmarks file %1 is kept as it is and not changed this run: %2")
      .arg(path(), usable().error());
}

// Each change rewrites the whole file from all(), not only the line that changed.
Done Bookmarks::commit() { return file_.write(bookmarkfile::encode(all())); }

Result<Bookmarks::Toggled> Bookmarks::toggle(QStringView page, const QString& ownTitle) {
  using Outcome = Result<Toggled>;
  if (!file_.usable()) return Outcome::failed(unchangeable());
  const QString kept = keptName(page);
  if (!isReadingPage(kept)) return Outcome::failed(kNotAPage);
  Toggled what = Toggled::Removed;
  // remove succeeds only when the page was marked, so a marked page is toggled off. Otherwise the
  // page is added with an empty note, if there is room.
  if (!marks_.remove(kept)) {
    if (size() >= bookmarkfile::kCapacity) return Outcome::failed(full());
    marks_.insert(kept, Bookmark{kept, {}, oneParagraph(ownTitle, kLongestTitle)});
    what = Toggled::Added;
  }
  // A failed write is returned as the failure, while the map keeps the change already made.
  if (Done written = commit(); !written) return Outcome::failed(written.error());
  return what;
}

Done Bookmarks::remove(QStringView page) {
  if (!file_.usable()) return Done::failed(unchangeable());
  // Removing a page that is not marked succeeds without a write.
  if (!marks_.remove(keptName(page))) return {};
  return commit();
}

Done Bookmarks::setNote(QStringView page, const QString& note) {
  if (!file_.usable()) return Done::failed(unchangeable());
  const QString kept = keptName(page);
  const auto it = marks_.constFind(kept);
  if (it == marks_.cend()) return Done::failed(QStringLiteral("the page is not bookmarked"));
  const QString paragraph = oneParagraph(note, kLongestNote);
  // An unchanged note skips the write.
  if (it->note == paragraph) return {};
  marks_[kept].note = paragraph;
  return commit();
}

std::vector<BookmarkRow> Bookmarks::rows(const CourseCatalogue& catalogue) const {
  std::vector<BookmarkRow> out;
  out.reserve(size_t(size()));
  for (const Bookmark& b : marks_) {
    BookmarkRow row{b.page, b.note, catalogue.title(b.page), moduleOf(b.page).value_or(0), catalogue.entryOf(b.page)};
    // The title falls back from the catalogue's, to the bookmark's own, to the page name.
    if (row.title.isEmpty()) row.title = b.ownTitle.isEmpty() ? b.page : b.ownTitle;
    out.push_back(std::move(row));
  }
  // Listed pages by their line; then the others, already in name order, after them.
  std::stable_sort(out.begin(), out.end(), [](const BookmarkRow& a, const BookmarkRow& b) {
    // Rows with an entry come first, in entry order; rows with entry 0 follow in map order, kept
    // by stable_sort. For example entries 3, 0, 1 become 1, 3, 0.
    if ((a.entry == 0) != (b.entry == 0)) return a.entry != 0;
    return a.entry < b.entry;
  });
  return out;
}

Result<Bookmarks::Merged> Bookmarks::merge(const std::vector<Bookmark>& imported) {
  using Outcome = Result<Merged>;
  if (!file_.usable()) return Outcome::failed(unchangeable());
  Merged merged;
  for (const Bookmark& in : imported) {
    const QString page = keptName(in.page);
    if (!isReadingPage(page)) {
      ++merged.notAdded;
      continue;
    }
    const QString note = oneParagraph(in.note, kLongestNote);
    const auto it = marks_.find(page);
    // A new page while the map is full is counted as not added. The import goes on, so pages
    // already marked can still have their notes changed.
    if (it == marks_.end()) {
      if (size() >= bookmarkfile::kCapacity) {
        ++merged.notAdded;
        continue;
      }
      marks_.insert(page, Bookmark{page, note, oneParagraph(in.ownTitle, kLongestTitle)});
      ++merged.added;
    } else if (!note.isEmpty() && note != it->note) {
      it->note = note;
      ++merged.notesChanged;
    } else {
      ++merged.unchanged;
    }
  }
  // Only an import that added or changed something writes the file.
  if (merged.added + merged.notesChanged > 0) {
    if (Done written = commit(); !written) return Outcome::failed(written.error());
  }
  return merged;
}

QByteArray Bookmarks::exportText(const CourseCatalogue& catalogue, const QString& fileLocn) const {
  return bookmarkexport::write(rows(catalogue), fileLocn);
}

Done Bookmarks::exportTo(const QString& path, const CourseCatalogue& catalogue, const QString& fileLocn) {
  // The export is written whole through files_, not through the store's writer.
  return files_.writeWhole(path, exportText(catalogue, fileLocn));
}

Result<Bookmarks::Merged> Bookmarks::importFrom(const QString& path) {
  using Outcome = Result<Merged>;
  if (!file_.usable()) return Outcome::failed(unchangeable());
  // The read is bounded by bookmarkexport::kLargest.
  const Result<QByteArray> bytes = files_.readWhole(path, bookmarkexport::kLargest);
  if (!bytes) return Outcome::failed(bytes.error());
  const Result<std::vector<Bookmark>> imported = bookmarkexport::read(*bytes);
  if (!imported) return Outcome::failed(imported.error());
  return merge(*imported);
}

}  // namespace reading
