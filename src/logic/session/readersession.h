#pragma once
// A reader's session: what the student does with the course from the reader's start to its
// end, apart from the windows. It owns what an arriving page sets off (PageArrival) and the
// student's record (the place kept, the bookmarks, the pages read) with the rules for it: when
// the place is written, the offer to resume, the bookmark toggle, forgetting, and the end of
// the run, which waits for every change to be in its file. The windows are views of it: they
// ask it, and follow its signals.
//
// Nothing is said to be kept before it is in its file: a command that changes the record says
// its outcome (notice) once the writer has put the change on disk, or failed to.
#include "logic/record/coursecompanion.h"
#include "logic/session/pagearrival.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

class Browser;
class FileSystem;
class QTimer;

class ReaderSession : public QObject {
  Q_OBJECT
 public:
  struct Places {
    QString fileLocn;       // the course base, ends in "qx2/"
    QString userDir;        // the per-user folder, ends with a slash
    QString catalogueFile;  // "files.qx"
  };

  // `effects` are what an arrival does to the windows; the session adds its own to pageShown.
  ReaderSession(Browser& browser, FileSystem& files, Places places, PageArrival::Effects effects,
                store::Writing writing = store::Writing::Behind, QObject* parent = nullptr);
  ~ReaderSession() override;

  PageArrival& pages() { return *pages_; }
  const PageArrival& pages() const { return *pages_; }
  // The record as it stands, to be shown; changed through the commands below.
  const reading::CourseCompanion& record() const { return record_; }
  // The thread that writes the reader's files behind the window, for others of its files to be
  // written by too; none when the session writes at once.
  store::Writer* writer() { return record_.writer(); }
  // Reads the record when it has not been read (after the first page, or when a window shows it).
  void loadRecord() { record_.load(); }

  // ---- The place kept ----
  // The place offered to resume at; nothing when none is.
  const std::optional<reading::Place>& offered() const { return offered_; }
  // Opens the place offered, to be scrolled to where it was when it arrives.
  void resume();

  // ---- Bookmarks ----
  // Bookmarks the page shown, or takes its bookmark away; notice() says which once it is kept.
  void toggleBookmark();
  Done removeBookmark(const QString& page);
  Done setNote(const QString& page, const QString& note);
  Result<reading::Bookmarks::Merged> importBookmarks(const QString& path);
  Done exportBookmarks(const QString& path);

  // "Forget my place and progress": the place offered goes too, and nothing resumes it.
  Done forgetPlaceAndProgress();

  // ---- The end ----
  // Writes what waits (a scroll not yet written) and waits until every change is in its file:
  // the reader's one way out calls it, however the program is ended.
  void end();

  // A scrolled page's place is written at most this often.
  static constexpr std::chrono::seconds kPlaceWrittenEvery{1};

 signals:
  void placeOffered(const QString& title);
  void placeWithdrawn();
  // The bookmarks, the place or the pages read changed: a window showing them lists them anew.
  void recordChanged();
  // A command's outcome, for the student to read.
  void notice(const QString& text);
  // A file of the record cannot be written: said once, until it is written again.
  void recordNotKept(const QString& why);
  // Files of the record that cannot be used at all, found when the record is first read.
  void recordRefused(const QString& why);

 private:
  void pageShown(const QString& name);
  void say(const QString& text);  // notice()
  void withdrawOffer();           // placeWithdrawn(), once, when a place is offered
  void collectWritten() { tellWritten(record_.collectWritten()); }
  void tellWritten(const std::vector<reading::CourseCompanion::Written>& outcomes);
  // Says `kept` once the store's change numbered `ticket` is in its file, else `notKept`.
  void noticeWhenWritten(reading::CourseCompanion::Store store, quint64 ticket, QString kept, QString notKept);
  QString titleOfShown(const QString& page) const;

  Browser& browser_;
  const Places places_;
  const std::function<int()> screenClass_;
  reading::CourseCompanion record_;
  PageArrival* pages_ = nullptr;
  QTimer* writePlace_ = nullptr;            // a scrolled place is written when it runs out
  std::optional<reading::Place> offered_;   // the place offered
  std::optional<reading::Place> resuming_;  // the place being opened, to scroll to when it arrives
  struct Pending {
    reading::CourseCompanion::Store store;
    quint64 ticket;
    QString kept, notKept;
  };
  std::vector<Pending> notices_;  // told once their change is written
  bool notKeptSaid_[3] = {};      // by store: its failure has been said
};
