#pragma once
#include "logic/recovery/pagerecovery.h"
#include "webengine/loadwatchdog.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <optional>

class CoursePage;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class StandInBlocker;

// What the viewer was told last, and how it is told of a page.
class ViewerReport {
 public:
  virtual QString reportedLocation() const = 0;
  virtual bool reportedSuccess() const = 0;
  // The page at `location` arrived: its links are read and the viewer told.
  virtual void readLinksAndReport(const QString& location) = 0;
  virtual void reportFailure(const QString& location, const QString& reason) = 0;
  // The page the viewer has is on show again: the links it rewrote are put back.
  virtual void putBackLinks() = 0;

 protected:
  ~ViewerReport() = default;
};

// Mends what the viewer cannot: a crashed page renderer is restarted on the same page, and
// a page that fails for want of a server (or does not arrive within the time limit) is shown
// as a page of the program's own, asked for again every few seconds until it comes. The
// viewer hears of each page once: of the failure when it happens, of the page when it
// arrives, and of nothing that only puts back what it had already heard of.
class LoadRecovery : public QObject {
  Q_OBJECT
 public:
  LoadRecovery(CoursePage& page, QWebEngineProfile& profile, LoadWatchdog& loads, ViewerReport& viewer,
               QObject* parent);

  // Whether a load of `address` of that type is one the browser started itself.
  bool ownLoad(const QUrl& address, QWebEnginePage::NavigationType type) const;
  // A navigation of the main frame was let through: who asked for it decides what its end means.
  void navigates(const QUrl& address, QWebEnginePage::NavigationType type);
  // The load on its way ended, as the engine tells.
  void loadEnded(const QWebEngineLoadingInfo& info);
  // The user went elsewhere: no more asking for the page that failed.
  void userNavigates();

 private:
  void endCutLoad(const Load& load);
  void onRendererEnded(int status, int exitCode);
  // A load of the browser's own: a load or reload of `address` is the browser's from now
  // until the user goes elsewhere.
  void startOwnLoad(const QUrl& address, Asker asker, bool reload);
  // The load of `address` failed: the stand-in takes its place (written over the browser's
  // error page when that is on show), and the viewer is told unless it knows already.
  void failed(const QUrl& address, pagerecovery::Trouble trouble, const QString& reason, Asker asker, bool onErrorPage);
  void showStandIn();
  void loadStandIn();
  // Once what is on its way has been dealt with, and unless the user began a load meanwhile.
  void loadStandInSoon();
  // The blocked load for the stand-in ended some other way: it is made again, a few times.
  void makeRoomAgain(const QString& why);
  void stopBlocking();
  void retry();
  void endRecovery();

  CoursePage& page_;
  QWebEngineProfile& profile_;
  LoadWatchdog& loads_;
  ViewerReport& viewer_;

  struct OwnLoad {
    QUrl address;
    Asker asker;
  };
  std::optional<OwnLoad> ownNext_;  // the load the browser started last, until the user goes elsewhere
  struct StandIn {
    QUrl address;
    pagerecovery::Trouble trouble;
    QString reason;
  };
  std::optional<StandIn> standIn_;  // on show, or on its way
  StandInBlocker* blocker_;
  int roomAttempts_ = 0;  // blocked loads for the stand-in that ended some other way
  pagerecovery::CrashWindow crashes_;
  QElapsedTimer clock_;
  QTimer retryTimer_;
};
