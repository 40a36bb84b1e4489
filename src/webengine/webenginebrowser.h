#pragma once
#include "logic/recovery/pagerecovery.h"
#include "platform/browser.h"
#include "webengine/loadrecovery.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <chrono>
#include <optional>

class CoursePage;
class QWebEngineLoadingInfo;
class QWebEngineProfile;

// Browser on Qt WebEngine. Reading the links of a page is asynchronous there, so the
// links are taken in one script call when a load finishes and documentComplete is sent
// afterwards: the arrival handling then runs in order, on a fixed picture of the page.
//
// The parts it wires together keep a page to what a course page does (CoursePage: the
// course's own origin, the messages a page may put up), to the time and memory a page may
// take (LoadWatchdog), and mend what the viewer cannot (LoadRecovery: a renderer that ended,
// a page that did not come).
class WebEngineBrowser : public Browser, private ViewerReport {
  Q_OBJECT
 public:
  // `courseBase`: the course's address; pages of other origins are not shown.
  WebEngineBrowser(QWidget* parent, const QUrl& courseBase,
                   std::chrono::milliseconds pageTimeLimit = pagerecovery::kPageTimeLimit);
  ~WebEngineBrowser() override;

  QWidget* widget() override;
  QString locationUrl() const override { return location_; }
  std::optional<QString> linkHref(int i) const override;
  bool setLinkHref(int i, const QString& href) override;
  bool loadSucceeded() const override { return loadSucceeded_; }
  QString title() const override { return title_; }
  int pageHeight() const override { return pageHeight_; }
  void scrollTo(int y) override;
  void navigate(const QString& url) override;
  void showPicture(const QString& url) override;
  bool canGoBack() const override;
  void goBack() override;
  Result<int> printStatus() const override;
  Done print(QPrinter& printer) override;
  void setZoom(double factor) override;
  void find(const QString& text, bool backward) override;
  void markWords(const QStringList& words, const QString& foldFrom, const QString& foldTo) override;

  QWebEngineView* view() const { return view_; }

 private:
  // What the viewer was told, for the recovery.
  QString reportedLocation() const override { return location_; }
  bool reportedSuccess() const override { return loadSucceeded_; }
  void readLinksAndReport(const QString& location) override;
  void reportFailure(const QString& location, const QString& reason) override;
  void putBackLinks() override;

  void reportScroll();
  void onLoadingChanged(const QWebEngineLoadingInfo& info);
  // The viewer, the user or a command of the reader goes to another page.
  void readerNavigates();

  QWebEngineProfile* profile_;
  QPointer<QWebEngineView> view_;  // owned by the window it sits in
  CoursePage* page_;               // owned by the view
  LoadWatchdog* loads_;
  LoadRecovery* recovery_;

  QString location_;
  QStringList links_;
  QString title_;
  int pageHeight_ = 0;
  bool loadSucceeded_ = true;
  QMap<int, QString> rewrittenLinks_;  // of the document the viewer last heard of
  QTimer scrollSettles_;               // the page's scrolling is reported once it pauses
  bool sandboxNoted_ = false;          // whether the renderer's sandbox has been looked at
};
