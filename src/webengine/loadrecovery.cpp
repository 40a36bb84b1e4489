#include "webengine/loadrecovery.h"

#include "platform/logging.h"
#include "webengine/coursepage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineUrlRequestInterceptor>

#include <utility>

namespace {
// Chromium's network errors that the browser tells apart.
namespace neterror {
constexpr int kTimedOut = -7;            // ERR_TIMED_OUT
constexpr int kBlockedByClient = -20;    // ERR_BLOCKED_BY_CLIENT: the blocked load that makes room for the stand-in
constexpr int kNetworkChanged = -21;     // ERR_NETWORK_CHANGED
constexpr int kDisallowedScheme = -301;  // ERR_DISALLOWED_URL_SCHEME
constexpr int kUnknownScheme = -302;     // ERR_UNKNOWN_URL_SCHEME
constexpr int kInvalidRedirect = -303;   // ERR_INVALID_REDIRECT
constexpr int kTooManyRedirects = -310;  // ERR_TOO_MANY_REDIRECTS
constexpr int kUnsafeRedirect = -311;    // ERR_UNSAFE_REDIRECT: to file:, say
}  // namespace neterror

// How often the blocked load for a stand-in is made again when something else ends it.
constexpr int kRoomAttempts = 3;

// Failures that asking again may mend: no connection, no name, a connection broken off,
// a network that changed or timed out. Answers of the server, refused certificates and
// redirects that lead nowhere a page may go stay as they are.
bool mendedByAskingAgain(const QWebEngineLoadingInfo& info) {
  switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain: return true;
    case QWebEngineLoadingInfo::HttpErrorDomain:
      switch (info.errorCode()) {
        case neterror::kDisallowedScheme:
        case neterror::kUnknownScheme:
        case neterror::kInvalidRedirect:
        case neterror::kTooManyRedirects:
        case neterror::kUnsafeRedirect: return false;
        default: return true;
      }
    case QWebEngineLoadingInfo::InternalErrorDomain:
      return info.errorCode() == neterror::kTimedOut || info.errorCode() == neterror::kNetworkChanged;
    default: return false;
  }
}

}  // namespace

// A page that never arrived leaves nothing on show to hold its stand-in. A load that is
// blocked at once leaves the browser's error page at the page's address instead, in the
// history where a refused connection leaves it, and the stand-in is written into that.
class StandInBlocker : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  QUrl blocked;  // while the blocked load for its stand-in is on its way
  bool installed = false;

  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (!blocked.isEmpty() && info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
        info.requestUrl() == blocked)
      info.block(true);
  }
};

LoadRecovery::LoadRecovery(CoursePage& page, QWebEngineProfile& profile, LoadWatchdog& loads, ViewerReport& viewer,
                           QObject* parent)
    : QObject(parent),
      page_(page),
      profile_(profile),
      loads_(loads),
      viewer_(viewer),
      blocker_(new StandInBlocker(this)) {
  clock_.start();
  retryTimer_.setSingleShot(true);
  retryTimer_.setInterval(pagerecovery::kRetryInterval);
  connect(&retryTimer_, &QTimer::timeout, this, &LoadRecovery::retry);
  connect(&loads_, &LoadWatchdog::cutLoadEnded, this, &LoadRecovery::endCutLoad);
  connect(&page_, &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            onRendererEnded(status, exitCode);
          });
}

// ---- The end of a load ------------------------------------------------------------------

bool LoadRecovery::ownLoad(const QUrl& address, QWebEnginePage::NavigationType type) const {
  // One may be asked for late, after another of its own began (a renderer that ended between them).
  return ownNext_ && ownNext_->address == address &&
         (type == QWebEnginePage::NavigationTypeTyped || type == QWebEnginePage::NavigationTypeReload);
}

void LoadRecovery::navigates(const QUrl& address, QWebEnginePage::NavigationType type) {
  if (ownLoad(address, type)) return loads_.begin(address, ownNext_->asker);
  if (standIn_ && type == QWebEnginePage::NavigationTypeLinkClicked && address == standIn_->address) {
    // The stand-in's own Retry or Reload link: asked for now, as the browser would.
    if (standIn_->trouble == pagerecovery::Trouble::Crashed) crashes_.reset();
    page_.showMessagesAgain();
    retryTimer_.stop();
    return loads_.begin(address, Asker::Again);
  }
  // The user went elsewhere: by a link, or the browser's own menu.
  userNavigates();
  loads_.begin(address, Asker::User);
}

void LoadRecovery::loadEnded(const QWebEngineLoadingInfo& info) {
  using pagerecovery::Trouble;
  // A load the page renderer's end broke off: that end is dealt with on its own.
  if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() == 0 && !info.isErrorPage()) return;
  const std::optional<Load> load = loads_.end();
  if (load && load->cut != Cut::No) return endCutLoad(*load);
  // A navigation refused while nothing else was on its way changed nothing on show.
  if (!load && info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) return;
  const Asker asker = load ? load->asker : Asker::User;
  const bool own = asker != Asker::User;

  // The blocked load that makes room for the stand-in (only the browser blocks a page). A
  // renderer that ends just then leaves no error page, and can make it look like a load of
  // any other kind: the room is made again.
  if (standIn_ && info.errorCode() == neterror::kBlockedByClient && info.url() == standIn_->address) {
    if (!info.isErrorPage()) return makeRoomAgain(info.errorString());
    stopBlocking();
    roomAttempts_ = 0;
    return showStandIn();
  }
  if (asker == Asker::MakingRoom && info.status() != QWebEngineLoadingInfo::LoadSucceededStatus)
    return makeRoomAgain(info.errorString());

  if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
    endRecovery();
    const QString shown = page_.url().toString();
    if (own && shown == viewer_.reportedLocation() && viewer_.reportedSuccess()) {
      // The page the viewer has is back, as it had it.
      qCInfo(lcBrowser) << "the page" << shown << "is on show again";
      return viewer_.putBackLinks();
    }
    return viewer_.readLinksAndReport(shown);
  }

  if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
    if (own) return;  // the browser's own load gave way
    return viewer_.reportFailure(page_.url().toString(), info.errorString());
  }

  if (!info.isErrorPage()) {
    // The server answered, with a page of its own that says why: that stays on show.
    endRecovery();
    if (own && info.url().toString() == viewer_.reportedLocation() && !viewer_.reportedSuccess()) return;
    return viewer_.reportFailure(page_.url().toString(), info.errorString());
  }
  failed(info.url(), mendedByAskingAgain(info) ? Trouble::NoAnswer : Trouble::Refused, info.errorString(), asker, true);
}

void LoadRecovery::endCutLoad(const Load& load) {
  using pagerecovery::Trouble;
  const qint64 limitMs = loads_.timeLimit().count();
  switch (load.cut) {
    case Cut::No: break;
    case Cut::TimeLimit:
      if (load.arriving)
        return failed(load.address, Trouble::Unfinished,
                      QStringLiteral("it had not all come within %1 ms").arg(limitMs), load.asker, false);
      return failed(load.address, Trouble::TimedOut, QStringLiteral("nothing came within %1 ms").arg(limitMs),
                    load.asker, false);
    case Cut::TooLarge:
      return failed(load.address, Trouble::TooLarge,
                    QStringLiteral("it grew past %1 MB").arg(pagerecovery::kPageMemoryLimit / (1024 * 1024)),
                    load.asker, false);
    case Cut::LedAway:
      return failed(load.address, Trouble::Refused,
                    QStringLiteral("it leads off the course, to %1").arg(load.ledTo.toString()), load.asker, false);
  }
}

void LoadRecovery::startOwnLoad(const QUrl& address, Asker asker, bool reload) {
  ownNext_ = OwnLoad{address, asker};
  if (reload)
    page_.triggerAction(QWebEnginePage::Reload);
  else
    page_.load(address);
}

// ---- Stand-ins for the pages that failed ------------------------------------------------

void LoadRecovery::failed(const QUrl& address, pagerecovery::Trouble trouble, const QString& reason, Asker asker,
                          bool onErrorPage) {
  standIn_ = StandIn{address, trouble, reason};
  if (onErrorPage) {
    showStandIn();
  } else {
    // What is on show is the last page, what came of this one, or nothing (its renderer
    // ended): a blocked load puts an error page at the address first, once the load that
    // ended has been dealt with.
    loadStandInSoon();
  }
  if (pagerecovery::askedForAgain(trouble))
    retryTimer_.start();
  else
    retryTimer_.stop();
  // Last: the viewer may send the browser elsewhere as it hears of the failure.
  const QString location = address.toString();
  if (asker != Asker::User && location == viewer_.reportedLocation() && !viewer_.reportedSuccess()) {
    qCDebug(lcBrowser) << "still no" << location << ":" << reason;
    return;
  }
  viewer_.reportFailure(location, reason);
}

void LoadRecovery::loadStandIn() {
  // Every request waits for the interceptor while one is set: it is there for this load only.
  blocker_->blocked = standIn_->address;
  if (!std::exchange(blocker_->installed, true)) profile_.setUrlRequestInterceptor(blocker_);
  startOwnLoad(standIn_->address, Asker::MakingRoom, false);
}

void LoadRecovery::loadStandInSoon() {
  QTimer::singleShot(0, this, [this] {
    if (standIn_ && !loads_.usersLoad()) loadStandIn();
  });
}

void LoadRecovery::makeRoomAgain(const QString& why) {
  stopBlocking();
  if (!standIn_) return;
  if (++roomAttempts_ > kRoomAttempts) {
    qCWarning(lcBrowser) << "the page of the program's own for" << standIn_->address.toString()
                         << "could not be shown:" << why;
    return;
  }
  loadStandInSoon();
}

void LoadRecovery::showStandIn() {
  if (!standIn_) return;
  const QString page =
      pagerecovery::standInPage(standIn_->trouble, standIn_->address.toString(), standIn_->reason, loads_.timeLimit());
  // Written over the browser's error page, which holds the failed address in the history.
  const QByteArray arg = QJsonDocument(QJsonArray{page}).toJson(QJsonDocument::Compact);
  page_.runJavaScript(QStringLiteral("(function (h) { document.open(); document.write(h[0]); document.close(); })(%1)")
                          .arg(QString::fromUtf8(arg)),
                      QWebEngineScript::ApplicationWorld);
}

void LoadRecovery::retry() {
  if (!standIn_) return;
  if (loads_.load()) return retryTimer_.start();  // one load at a time
  qCDebug(lcBrowser) << "asking again for" << standIn_->address;
  // A reload keeps the failed page's one place in the history.
  startOwnLoad(standIn_->address, Asker::Again, page_.url() == standIn_->address);
}

void LoadRecovery::userNavigates() {
  endRecovery();
  ownNext_.reset();
}

void LoadRecovery::stopBlocking() {
  blocker_->blocked.clear();
  if (std::exchange(blocker_->installed, false)) profile_.setUrlRequestInterceptor(nullptr);
}

void LoadRecovery::endRecovery() {
  standIn_.reset();
  retryTimer_.stop();
  stopBlocking();
  roomAttempts_ = 0;
}

// ---- The page renderer's end ------------------------------------------------------------

void LoadRecovery::onRendererEnded(int status, int exitCode) {
  const std::optional<Load> load = loads_.end();
  roomAttempts_ = 0;  // what a renderer's end did to a load of the browser's own is mended below
  const QUrl address = load ? load->address : page_.url();
  if (page_.takeStopped()) {
    endRecovery();
    return failed(address, pagerecovery::Trouble::Stopped, QStringLiteral("it kept asking to show messages"),
                  Asker::User, false);
  }
  qCWarning(lcBrowser) << "the page renderer ended, status" << status << "exit code" << exitCode << "on"
                       << address.toString();
  if (address.isEmpty()) return;
  if (!crashes_.restoreAfterCrash(std::chrono::milliseconds(clock_.elapsed()))) {
    qCWarning(lcBrowser) << "the page renderer ended" << pagerecovery::CrashWindow::kLimit
                         << "times within a minute: it is left until the user reloads the page";
    endRecovery();
    standIn_ = StandIn{address, pagerecovery::Trouble::Crashed, {}};
    return loadStandInSoon();
  }
  // Once the crash has been dealt with; the viewer hears of nothing it had already. A load
  // the user began meanwhile goes on instead.
  QTimer::singleShot(0, this, [this, address] {
    if (!loads_.usersLoad()) startOwnLoad(address, Asker::Again, page_.url() == address);
  });
}
