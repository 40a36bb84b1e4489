/*
 * Joins page arrivals, the student's record and the writer that saves it. The constructor wraps
 * the windows' pageShown so that every shown course page first passes through pageShown here. That
 * method reads the record on the first page, scrolls a resumed page to its place, and offers or
 * withdraws the kept place. Changes the writer finishes later reach tellWritten on this object's
 * thread through a queued call, and are matched there to waiting notices by store and ticket.
 */
#include "logic/session/readersession.h"

#include "logic/pages/readingpages.h"
#include "logic/text/textrules.h"
#include "platform/browser.h"
#include "platform/logging.h"

#include <QTimer>

using reading::CourseCompanion;

namespace {

// What a store keeps, as the student calls it.
QString whatIsKept(CourseCompanion::Store store) {
  switch (store) {
    case CourseCompanion::Store::Place: return QStringLiteral("Your place in the course");
    case CourseCompanion::Store::Bookmarks: return QStringLiteral("Your bookmarks");
    case CourseCompanion::Store::PagesRead: return QStringLiteral("The pages you have read");
  }
  return {};
}

}  // namespace

ReaderSession::ReaderSession(Browser& browser, FileSystem& files, Places places, PageArrival::Effects effects,
                             store::Writing writing, QObject* parent)
    : QObject(parent),
      browser_(browser),
      places_(std::move(places)),
      screenClass_(effects.screenClass),
      record_(files, places_.userDir, places_.catalogueFile, writing) {
  // The windows' own pageShown is kept and called after the session's, so the record is updated
  // before any window reacts; an empty one is skipped.
  const auto windowsPageShown = effects.pageShown;
  effects.pageShown = [this, windowsPageShown](const QString& name) {
    pageShown(name);
    if (windowsPageShown) windowsPageShown(name);
  };
  pages_ = new PageArrival(browser_, files, places_.fileLocn, places_.userDir, std::move(effects), this);

  // Where a page was scrolled to is kept, written at most once a second.
  writePlace_ = new QTimer(this);
  // Single-shot and started only when idle, so a burst of scrolls within the interval leads to one
  // save when the timer runs out.
  writePlace_->setSingleShot(true);
  writePlace_->setInterval(kPlaceWrittenEvery);
  connect(writePlace_, &QTimer::timeout, this, [this] { (void)record_.place().save(); });
  connect(&browser_, &Browser::scrolled, this, [this](int y, int height) {
    if (!record_.loaded()) return;
    record_.place().scrolled({y, height});
    if (record_.place().unsaved() && !writePlace_->isActive()) writePlace_->start();
  });

  // The writer tells on its own thread; the outcomes are looked at on this one.
  record_.setWritesWaiting(
      [this] { QMetaObject::invokeMethod(this, &ReaderSession::collectWritten, Qt::QueuedConnection); });
}

// Clears the callback set in the constructor, which captures this session, before the session
// goes.
ReaderSession::~ReaderSession() { record_.setWritesWaiting({}); }

// ---- Arrival ----------------------------------------------------------------------------

void ReaderSession::pageShown(const QString& name) {
  qCDebug(lcReading).noquote() << "page shown:" << name;
  // Read after the first page, so that it never holds that page up.
  const bool first = !record_.loaded();
  if (first) record_.load();
  // The place kept from before, which the first page's arrival may move.
  const std::optional<reading::Place> kept = first ? record_.place().place() : std::nullopt;
  // A resumed place is scrolled to only when the page it names arrives; its kept scroll is turned
  // into a y for this page's height, and any other page leaves resuming_ waiting.
  if (resuming_ && reading::shows(name, resuming_->page)) {
    browser_.scrollTo(resuming_->scroll.yFor(browser_.pageHeight()));
    resuming_.reset();
  }
  record_.arrived(name, browser_.title());
  if (first) {
    if (const QString refused = record_.takeRefusals(); !refused.isEmpty()) emit recordRefused(refused);
    // The kept place is offered only when the first page is not already that place; on every later
    // page any standing offer is withdrawn.
    if (kept && !reading::shows(name, kept->page)) {
      offered_ = kept;
      qCDebug(lcReading).noquote() << "offered the place:" << kept->page;
      emit placeOffered(record_.titleOf(kept->page, kept->ownTitle));
    }
  } else {
    withdrawOffer();  // the student went elsewhere: the offer is no longer wanted
  }
  emit recordChanged();
}

void ReaderSession::resume() {
  // The offer is copied into resuming_ before withdrawOffer clears it, so pageShown can scroll
  // once the page arrives.
  if (!offered_) return;
  resuming_ = offered_;
  withdrawOffer();
  pages_->navigate(reading::address(places_.fileLocn, resuming_->page, screenClass_()));
}

// ---- Bookmarks -------------------------------------------------------------------------

QString ReaderSession::titleOfShown(const QString& page) const {
  return textrules::isolated(record_.titleOf(reading::keptName(page), browser_.title()));
}

void ReaderSession::toggleBookmark() {
  record_.load();
  const QString page = pages_->state().CurrentPage;
  const Result<reading::Bookmarks::Toggled> toggled = record_.bookmarks().toggle(page, browser_.title());
  // A refused toggle is said at once and changes nothing, so recordChanged is not emitted.
  if (!toggled) {
    say(QStringLiteral("Not bookmarked: %1.").arg(toggled.error()));
    return;
  }
  emit recordChanged();
  const QString title = titleOfShown(page);
  const bool added = *toggled == reading::Bookmarks::Toggled::Added;
  // Both texts are built now; lastTicket names the write whose outcome picks between them.
  noticeWhenWritten(
      CourseCompanion::Store::Bookmarks, record_.bookmarks().lastTicket(),
      added ? QStringLiteral("Bookmarked: %1").arg(title) : QStringLiteral("Bookmark taken away: %1").arg(title),
      added ? QStringLiteral("Not saved: %1 is bookmarked only until Tavrin closes").arg(title)
            : QStringLiteral("Not saved: the bookmark on %1 is gone only until Tavrin closes").arg(title));
}

Done ReaderSession::removeBookmark(const QString& page) {
  const Done removed = record_.bookmarks().remove(page);
  if (removed) emit recordChanged();
  return removed;
}

Done ReaderSession::setNote(const QString& page, const QString& note) {
  const Done set = record_.bookmarks().setNote(page, note);
  if (set) emit recordChanged();
  return set;
}

Result<reading::Bookmarks::Merged> ReaderSession::importBookmarks(const QString& path) {
  record_.load();
  Result<reading::Bookmarks::Merged> merged = record_.bookmarks().importFrom(path);
  if (merged) emit recordChanged();
  return merged;
}

Done ReaderSession::exportBookmarks(const QString& path) {
  record_.load();
  return record_.bookmarks().exportTo(path, record_.catalogue(), places_.fileLocn);
}

// ---- Forgetting ------------------------------------------------------------------------

Done ReaderSession::forgetPlaceAndProgress() {
  record_.load();
  // Stopped first so that no place save started by an earlier scroll fires after the forgetting.
  writePlace_->stop();
  const Done forgotten = record_.forgetPlaceAndProgress();
  // Both the place being resumed and the offer go, so no later arrival scrolls to or offers the
  // forgotten place.
  resuming_.reset();
  withdrawOffer();
  emit recordChanged();
  return forgotten;
}

void ReaderSession::withdrawOffer() {
  if (!offered_) return;
  offered_.reset();
  qCDebug(lcReading) << "withdrew the place offered";
  emit placeWithdrawn();
}

void ReaderSession::say(const QString& text) {
  qCDebug(lcReading).noquote() << "told the student:" << text;
  emit notice(text);
}

// ---- Writing ---------------------------------------------------------------------------

void ReaderSession::noticeWhenWritten(CourseCompanion::Store store, quint64 ticket, QString kept, QString notKept) {
  // Only the bookmarks store reports an immediate write through lastWrite; any other store takes a
  // default Done().
  if (ticket == 0) {  // written at once
    const Done written = store == CourseCompanion::Store::Bookmarks ? record_.bookmarks().lastWrite() : Done();
    say(written ? kept : QStringLiteral("%1 (%2).").arg(notKept, written.error()));
    return;
  }
  notices_.push_back({store, ticket, std::move(kept), std::move(notKept)});
}

void ReaderSession::tellWritten(const std::vector<CourseCompanion::Written>& outcomes) {
  for (const CourseCompanion::Written& written : outcomes) {
    // The bar says what became of the command first: the box below waits for the student.
    for (auto it = notices_.begin(); it != notices_.end();) {
      // An outcome answers every waiting notice of its store whose ticket is not above its own:
      // with notices at tickets 3 and 5, an outcome for ticket 4 says the first and keeps the
      // second.
      if (it->store != written.store || it->ticket > written.ticket) {
        ++it;
        continue;
      }
      say(written.written ? it->kept : QStringLiteral("%1 (%2).").arg(it->notKept, written.written.error()));
      it = notices_.erase(it);
    }
    // The box appears only on a store's first failure; a later success clears the flag, so the
    // next failure is shown again.
    bool& said = notKeptSaid_[int(written.store)];
    if (!written.written && !said) {
      said = true;
      emit recordNotKept(QStringLiteral("%1 cannot be saved: %2.\n\n"
                                        "What you change is kept until Tavrin closes, and saved with your next "
                                        "change once it can be.")
                             .arg(whatIsKept(written.store), written.written.error()));
    } else if (written.written) {
      said = false;
    }
  }
}

void ReaderSession::end() {
  writePlace_->stop();
  // Whatever the writer still holds is flushed and its outcomes told, so notices still waiting on
  // tickets are said before the session ends.
  tellWritten(record_.flush());
  qCDebug(lcReading) << "the record is written; the session ends";
}
