/*
 * Keeps the module pages read, in the order they were first read, as an ordered list plus a set
 * for lookups. decode() rebuilds the list from the file, dropping repeated names, and fills the
 * set. arrived() appends one page to both and rewrites the file from a cached encoding. progress()
 * counts each module's catalogue pages against the set, and forget() empties both.
 */
#include "logic/record/pagesread.h"

#include "platform/logging.h"

#include <QSet>

namespace reading {

namespace pagesreadfile {

QByteArray encode(const std::vector<QString>& pages) {
  QByteArray out = store::header(kKind, kVersion);
  for (const QString& page : pages) {
    out += page.toUtf8();
    out += '\n';
  }
  return out;
}

// `seen`, when given, receives the distinct names for the caller to keep; it is cleared first, so
// its old contents never count.
Result<std::vector<QString>> decode(QByteArrayView bytes, QSet<QString>* seen) {
  using Decoded = Result<std::vector<QString>>;
  Result<std::vector<store::Record>> records = store::records(bytes, kKind, kVersion);
  if (!records) return Decoded::failed(records.error());
  QSet<QString> own;
  QSet<QString>& names = seen ? *seen : own;
  names.clear();
  names.reserve(qsizetype(records->size()));
  std::vector<QString> pages;
  pages.reserve(records->size());
  for (const store::Record& record : *records) {
    QString page = keptName(record.text);
    // One bad name refuses the whole file rather than skipping its line.
    if (!isKeepable(page)) return Decoded::failed(store::atLine(record.line, QStringLiteral("not a page name")));
    const qsizetype before = names.size();
    names.insert(page);
    // An unchanged set size means a repeat: the later line is dropped and does not count toward
    // kCapacity.
    if (names.size() == before) continue;
    if (int(pages.size()) == kCapacity)
      return Decoded::failed(QStringLiteral("it lists more than %1 pages").arg(kCapacity));
    pages.push_back(std::move(page));
  }
  return pages;
}

}  // namespace pagesreadfile

PagesRead::PagesRead(FileSystem& files, QString path, store::Writer* writer)
    : FileBacked(files, std::move(path), pagesreadfile::kLargest, writer) {}

Done PagesRead::load() {
  order_.clear();
  read_.clear();
  encoded_.clear();
  const Result<QByteArray> bytes = file_.read();
  if (!bytes) return Done::failed(bytes.error());
  Result<std::vector<QString>> decoded = pagesreadfile::decode(*bytes, &read_);
  if (!decoded) {
    // The set may hold names from a file now refused; clearing it leaves the store empty.
    read_.clear();
    return file_.refuse(decoded.error());
  }
  order_ = std::move(*decoded);
  return {};
}

Done PagesRead::arrived(QStringView arrived) {
  if (!file_.usable()) return file_.usable();
  const QString page = keptName(arrived);
  // Pages the reader does not read, pages in no module and pages already counted are ignored, with
  // nothing written.
  if (!isReadingPage(page) || !moduleOf(page) || read_.contains(page)) return {};
  if (size() == pagesreadfile::kCapacity) {
    const QString why = QStringLiteral("%1 pages are read already, the most kept").arg(pagesreadfile::kCapacity);
    if (!std::exchange(saidFull_, true)) qCWarning(lcReading).noquote() << path() << "counts no more pages:" << why;
    return Done::failed(why);
  }
  // The encoding is rebuilt from the list only when it is empty, as after load(); each later
  // arrival appends one line instead of encoding everything again.
  if (encoded_.isEmpty()) encoded_ = pagesreadfile::encode(order_);
  read_.insert(page);
  order_.push_back(page);
  encoded_ += page.toUtf8();
  encoded_ += '\n';
  return file_.write(encoded_);
}

std::array<ModuleProgress, pages::kModules> PagesRead::progress(const CourseCatalogue& catalogue) const {
  std::array<ModuleProgress, pages::kModules> out;
  for (int m = 1; m <= pages::kModules; ++m) {
    ModuleProgress& p = out[size_t(m - 1)];
    const std::vector<QString>& modulePages = catalogue.modulePages(m);
    p.pages = int(modulePages.size());
    for (const QString& page : modulePages) {
      if (read_.contains(page))
        ++p.read;
      else if (p.firstUnread.isEmpty())
        p.firstUnread = page;
    }
    if (!modulePages.empty()) {
      const QString entry = pages::entryPage(m);
      // The title comes from the module's entry page when the catalogue lists it, else from the
      // module's first page.
      p.title = catalogue.title(catalogue.entryOf(entry) ? entry : modulePages.front());
    }
    // A finished module reopens at its first page; a module with no listed pages opens its entry
    // page.
    p.pageToOpen = !p.firstUnread.isEmpty() ? p.firstUnread
                   : !modulePages.empty()   ? modulePages.front()
                                            : pages::entryPage(m);
  }
  return out;
}

Done PagesRead::forget() {
  if (!file_.usable()) return file_.usable();
  order_.clear();
  read_.clear();
  encoded_ = pagesreadfile::encode({});
  return file_.write(encoded_);
}

}  // namespace reading
