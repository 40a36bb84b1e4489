#include "webengine/coursepage.h"

#include "platform/logging.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <csignal>

namespace {

// How long after a click on a link the navigation it starts counts as the user's.
constexpr qint64 kClickMs = 2000;

// Records the last link the user clicked (a click of the page's own script is no user's), in
// the browser's own script world, which the page can neither see nor touch.
const char* const kRecordClicks = R"(window.addEventListener('click', function (e) {
  if (!e.isTrusted || !e.target || !e.target.closest) return;
  var a = e.target.closest('a[href]');
  if (a) window.tavrinClick = {href: String(a.href), at: Date.now()};
}, true);)";
// The link clicked last, if it was clicked within kClickMs.
const char* const kTakeClick = R"((function () {
  var c = window.tavrinClick;
  window.tavrinClick = null;
  return c && Date.now() - c.at < %1 ? c.href : '';
})())";

// The engine's own question before a page with an unload handler is left.
QString leaveQuestion() {
  return QCoreApplication::translate("QWebEnginePage",
                                     "Are you sure you want to leave this page? Changes that you made may not be "
                                     "saved.");
}

}  // namespace

CoursePage::CoursePage(QWebEngineProfile* profile, QObject* parent, const QUrl& courseBase)
    : QWebEnginePage(profile, parent), courseBase_(courseBase) {
  clock_.start();
  QWebEngineScript clicks;
  clicks.setName(QStringLiteral("userClicks"));
  clicks.setInjectionPoint(QWebEngineScript::DocumentCreation);
  clicks.setWorldId(QWebEngineScript::ApplicationWorld);
  clicks.setSourceCode(QString::fromLatin1(kRecordClicks));
  profile->scripts()->insert(clicks);
}

bool CoursePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (!isMainFrame) {
    // A frame of a course page shows the course too. A frame's empty or inline document
    // (about:blank, about:srcdoc) takes the origin of the page it sits in.
    if (onCourse(url) || url == QUrl(QStringLiteral("about:blank")) || url == QUrl(QStringLiteral("about:srcdoc")))
      return true;
    qCWarning(lcBrowser).noquote() << QStringLiteral("a frame of %1 asked for %2, off the course: not shown")
                                          .arg(this->url().toString(), url.toString());
    return false;
  }
  if (type == NavigationTypeRedirect) {
    if (onCourse(url)) return true;  // the same load goes on
    emit ledAway(url);
    return false;
  }
  // The program's own loads are the course's by then (navigate() sees to it); a document a
  // test writes is one too. The browser's own loads and reloads may go where the page is.
  if (type != NavigationTypeTyped && !onCourse(url) && !(ownLoad_ && ownLoad_(url, type))) {
    refuse(url, type == NavigationTypeLinkClicked);
    return false;
  }
  emit navigates(url, type);
  return true;
}

QWebEnginePage* CoursePage::createWindow(WebWindowType) {
  // A course page shows in the reader's one view; a link or script that asks for another
  // window opens none.
  return nullptr;
}

void CoursePage::refuse(const QUrl& address, bool followsAClick) {
  const bool web = address.scheme() == u"http" || address.scheme() == u"https";
  if (!followsAClick || !web) {
    qCWarning(lcBrowser).noquote()
        << QStringLiteral("a page asked for %1, off the course: not shown").arg(address.toString());
    return;
  }
  // A link the user clicked leads out of the reader, into the desktop's browser; one the
  // page's script followed leads nowhere.
  QPointer<CoursePage> self(this);
  runJavaScript(QString::fromLatin1(kTakeClick).arg(kClickMs), QWebEngineScript::ApplicationWorld,
                [self, address](const QVariant& clicked) {
                  if (!self) return;
                  if (QUrl(clicked.toString()) != address) {
                    qCWarning(lcBrowser).noquote()
                        << QStringLiteral("a page asked for %1, off the course: not shown").arg(address.toString());
                    return;
                  }
                  qCInfo(lcBrowser).noquote()
                      << QStringLiteral("a link off the course, to %1, opens in the desktop's browser")
                             .arg(address.toString());
                  if (!QDesktopServices::openUrl(address))
                    qCWarning(lcBrowser).noquote() << "the desktop's browser did not open" << address.toString();
                });
}

// ---- Messages a page puts up ------------------------------------------------------------

void CoursePage::javaScriptAlert(const QUrl& origin, const QString& message) {
  if (!mayShowDialog()) return;
  QWebEnginePage::javaScriptAlert(origin, message);
  dialogClosed();
}

bool CoursePage::javaScriptConfirm(const QUrl& origin, const QString& message) {
  // Asked before a page is left: a course page holds nothing that leaving loses, and the
  // reader's commands do not wait on a page's word.
  if (message == leaveQuestion()) return true;
  if (!mayShowDialog()) return false;
  const bool yes = QWebEnginePage::javaScriptConfirm(origin, message);
  dialogClosed();
  return yes;
}

bool CoursePage::javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                                  QString* result) {
  if (!mayShowDialog()) return false;
  const bool given = QWebEnginePage::javaScriptPrompt(origin, message, defaultValue, result);
  dialogClosed();
  return given;
}

bool CoursePage::mayShowDialog() {
  using Answer = pagerecovery::DialogGate::Answer;
  switch (dialogs_.ask(std::chrono::milliseconds(clock_.elapsed()))) {
    case Answer::Show: return true;
    case Answer::HoldBack:
      if (dialogs_.heldBack() == 1)
        qCWarning(lcBrowser) << "the page" << url().toString()
                             << "asks for one message after another: its messages are held back";
      return false;
    case Answer::StopPage: QTimer::singleShot(0, this, &CoursePage::stopPage); return false;
  }
  return false;
}

void CoursePage::dialogClosed() { dialogs_.closed(std::chrono::milliseconds(clock_.elapsed())); }

void CoursePage::stopPage() {
  const qint64 renderer = renderProcessPid();
  if (stopping_ || renderer <= 0) return;
  qCWarning(lcBrowser) << "the page" << url().toString()
                       << "goes on asking for messages while they are held back: its renderer is ended";
  // Its script never returns to the renderer's loop, so nothing but the renderer's end stops it.
  stopping_ = ::kill(static_cast<pid_t>(renderer), SIGKILL) == 0;
}
