/*
 * Ties the three stores and the catalogue together. The constructor gives each store its file in
 * the user folder and, when writing behind, one shared writer. load() reads everything once, and
 * arrived() routes a page to the place and the pages read. collectWritten() hands each finished
 * write back to the store whose path it names.
 */
#include "logic/record/coursecompanion.h"

#include "logic/search/datafiles.h"
#include "platform/filesystem.h"
#include "platform/logging.h"

namespace reading {

CourseCompanion::CourseCompanion(FileSystem& files, const QString& userDir, QString catalogueFile,
                                 store::Writing writing)
    : files_(files),
      catalogueFile_(std::move(catalogueFile)),
      writer_(writing == store::Writing::Behind ? std::make_unique<store::Writer>(files) : nullptr),
      place_(files, ReadingPlace::pathIn(userDir), writer_.get()),
      bookmarks_(files, Bookmarks::pathIn(userDir), writer_.get()),
      pagesRead_(files, PagesRead::pathIn(userDir), writer_.get()) {}

CourseCompanion::~CourseCompanion() {
  // Clears the callback given by setWritesWaiting() before the members go, so the writing thread
  // no longer calls into a companion being destroyed.
  if (writer_) writer_->setOutcomesWaiting({});
}

void CourseCompanion::load() {
  // Only the first call goes on; later calls, including those from arrived(), return at once.
  if (std::exchange(loaded_, true)) return;
  // A store refused is logged by its file, and told to the student once by takeRefusals().
  (void)place_.load();
  (void)bookmarks_.load();
  (void)pagesRead_.load();
  // Without the catalogue the bookmarks are listed by name and no module has pages; the search
  // says the same about the file when it is asked for.
  if (const Result<FileState> state = files_.state(catalogueFile_); state && *state == FileState::Missing) return;
  Result<QByteArray> bytes = search::readWholeFile(files_, catalogueFile_);
  if (!bytes) {
    qCWarning(lcReading).noquote() << catalogueFile_ << "cannot be read: no titles, order or modules:" << bytes.error();
    return;
  }
  catalogue_ = CourseCatalogue::read(std::move(bytes).take().value_or(QByteArray()));
  search::logReadStatus(catalogueFile_, catalogue_.status());
}

void CourseCompanion::arrived(QStringView page, const QString& ownTitle) {
  load();
  (void)place_.arrived(page, ownTitle);
  (void)pagesRead_.arrived(page);
}

QString CourseCompanion::titleOf(const QString& page, const QString& own) const {
  const QString listed = catalogue_.title(page);
  if (!listed.isEmpty()) return listed;
  return own.isEmpty() ? page : own;
}

Done CourseCompanion::forgetPlaceAndProgress() {
  const Done place = place_.forget();
  const Done progress = pagesRead_.forget();
  // Both stores are cleared even when the first fails; the place's failure is reported ahead of
  // the progress's.
  if (!place) return place;
  return progress;
}

std::vector<CourseCompanion::Written> CourseCompanion::flush() {
  (void)place_.save();
  return waitForWrites();
}

std::vector<CourseCompanion::Written> CourseCompanion::waitForWrites() {
  if (!writer_) return {};
  writer_->flush();
  return collectWritten();
}

std::vector<CourseCompanion::Written> CourseCompanion::collectWritten() {
  std::vector<Written> out;
  if (!writer_) return out;
  for (const store::Writer::Outcome& outcome :
       writer_->takeOutcomes({place_.path(), bookmarks_.path(), pagesRead_.path()})) {
    const auto tell = [&](store::FileBacked& store, Store which) {
      if (outcome.path != store.path()) return false;
      store.written(outcome.written);
      out.push_back({which, outcome.ticket, outcome.written});
      return true;
    };
    (void)(tell(place_, Store::Place) || tell(bookmarks_, Store::Bookmarks) || tell(pagesRead_, Store::PagesRead));
  }
  return out;
}

void CourseCompanion::setWritesWaiting(std::function<void()> tell) {
  if (writer_) writer_->setOutcomesWaiting(std::move(tell));
}

QString CourseCompanion::takeRefusals() {
  // Empty before load() and after the first report, so each refusal is told at most once.
  if (!loaded_ || std::exchange(toldRefusals_, true)) return {};
  QStringList lines;
  const auto add = [&](const QString& what, const store::FileBacked& store) {
    if (const Done& usable = store.usable(); !usable)
      lines << QStringLiteral("%1 (%2): %3").arg(what, store.path(), usable.error());
  };
  add(QStringLiteral("The place to resume at"), place_);
  add(QStringLiteral("The bookmarks"), bookmarks_);
  add(QStringLiteral("The pages read"), pagesRead_);
  return lines.join(u'\n');
}

}  // namespace reading
