#pragma once
#include "logic/recovery/pagerecovery.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>
#include <utility>

// A page of the course, held to what a course page does. Only the course's own origin is
// shown: a frame or a redirect that leads elsewhere is refused, and so is a navigation
// the page starts, though a link the user clicks to anywhere else opens in the desktop's
// browser. A page opens no windows of its own. And a page that puts up one message after
// another is held back, and stopped when it does not let go.
class CoursePage : public QWebEnginePage {
  Q_OBJECT
 public:
  // `courseBase`: the course's address; pages of other origins are not shown.
  CoursePage(QWebEngineProfile* profile, QObject* parent, const QUrl& courseBase);

  bool onCourse(const QUrl& address) const { return pagerecovery::onCourse(address, courseBase_); }
  // Which loads are the browser's own: those it lets through to any address.
  void setOwnLoads(std::function<bool(const QUrl&, NavigationType)> own) { ownLoad_ = std::move(own); }
  // A page the reader's own command asks for shows its messages again.
  void showMessagesAgain() { dialogs_.reset(); }
  // Whether the renderer that ended was ended by stopPage(); asked once for each end.
  bool takeStopped() { return std::exchange(stopping_, false); }

 signals:
  // A navigation of the main frame was let through: a load of `address` begins.
  void navigates(const QUrl& address, QWebEnginePage::NavigationType type);
  // A redirect of the page on its way to `address`, off the course, was not followed.
  void ledAway(const QUrl& address);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                        QString* result) override;

 private:
  // A navigation to somewhere off the course was refused; a link the user clicked opens in
  // the desktop's browser.
  void refuse(const QUrl& address, bool followsAClick);
  // Whether a message the page asks for now is shown; a page that keeps asking is stopped.
  bool mayShowDialog();
  void dialogClosed();
  void stopPage();

  QUrl courseBase_;
  std::function<bool(const QUrl&, NavigationType)> ownLoad_;
  pagerecovery::DialogGate dialogs_;
  QElapsedTimer clock_;
  bool stopping_ = false;  // the page renderer is being ended, to stop a page
};
