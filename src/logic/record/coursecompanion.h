#pragma once
// What the reader keeps of a student's way through the course, over runs: the place to resume
// at, the bookmarks with their notes, and the pages read, with the catalogue that orders,
// titles and counts them. Each store owns its file and says itself when it cannot be used;
// this holds the four together for the windows, and hands a page's arrival to the stores
// that follow it.
#include "logic/record/bookmarks.h"
#include "logic/record/coursecatalogue.h"
#include "logic/record/pagesread.h"
#include "logic/record/readingplace.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

class FileSystem;

namespace reading {

class CourseCompanion {
 public:
  // `userDir`: the per-user folder, ending with a slash; `catalogueFile`: the path of the
  // page catalogue "files.qx". The stores write behind (storefile.h): a page's arrival or a
  // scroll costs the window no wait for the disk.
  CourseCompanion(FileSystem& files, const QString& userDir, QString catalogueFile,
                  store::Writing writing = store::Writing::Behind);
  ~CourseCompanion();
  CourseCompanion(const CourseCompanion&) = delete;
  CourseCompanion& operator=(const CourseCompanion&) = delete;

  // Reads the three files and the catalogue, once; arrived() does so when it has not been done.
  // Not on the way to the first page: call it once that page has arrived.
  void load();
  bool loaded() const { return loaded_; }

  // A page arrived in the main browser (`page`: its name after the course base; `ownTitle`:
  // the document's title when known): it becomes the place to resume at, and counts as read,
  // when it is a page the reader reads. Failures to write are the stores' to log.
  void arrived(QStringView page, const QString& ownTitle = {});

  ReadingPlace& place() { return place_; }
  Bookmarks& bookmarks() { return bookmarks_; }
  PagesRead& pagesRead() { return pagesRead_; }
  const ReadingPlace& place() const { return place_; }
  const Bookmarks& bookmarks() const { return bookmarks_; }
  const PagesRead& pagesRead() const { return pagesRead_; }
  const CourseCatalogue& catalogue() const { return catalogue_; }

  // Progress through each module: element m - 1 is module m.
  std::array<ModuleProgress, pages::kModules> progress() const { return pagesRead_.progress(catalogue_); }
  // The title to show for a kept page: the catalogue's, else `own`, else the page's name.
  QString titleOf(const QString& page, const QString& own = {}) const;

  // "Forget my place and progress": the place and the pages read go, the bookmarks stay.
  Done forgetPlaceAndProgress();

  // Which store a change was written for.
  enum class Store { Place, Bookmarks, PagesRead };
  struct Written {
    Store store;
    quint64 ticket = 0;  // the store's changes up to this one (FileBacked::lastTicket)
    Done written;
  };
  // Writing behind: what became of the changes handed over since the last call, each told to
  // its store too, oldest first.
  std::vector<Written> collectWritten();
  // Writes a scroll not yet written and waits until every change is in its file (or failed to
  // be): before the program ends, which it does without unwinding. The outcomes not collected
  // before, as collectWritten() gives them.
  std::vector<Written> flush();
  // Waits until every change handed over is in its file (or failed to be); the outcomes not
  // collected before.
  std::vector<Written> waitForWrites();
  // The writer the stores write behind through; none when they write at once.
  store::Writer* writer() const { return writer_.get(); }
  // Writing behind: told on the writing thread when outcomes wait to be collected.
  void setWritesWaiting(std::function<void()> tell);

  // Why files of the reader's cannot be used and are left alone (one line each, with the file's
  // path), to be said once: empty when every file can be used, before load() and after the
  // first call that follows it.
  QString takeRefusals();

 private:
  FileSystem& files_;
  const QString catalogueFile_;
  // Before the stores, which write through it; it goes last, writing what it still holds.
  const std::unique_ptr<store::Writer> writer_;
  CourseCatalogue catalogue_;
  ReadingPlace place_;
  Bookmarks bookmarks_;
  PagesRead pagesRead_;
  bool loaded_ = false;
  bool toldRefusals_ = false;
};

}  // namespace reading
