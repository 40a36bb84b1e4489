#include "webengine/webenginebrowser.h"

#include "platform/logging.h"
#include "webengine/coursepage.h"
#include "webengine/loadwatchdog.h"
#include "webengine/sandbox.h"

#include <QLoggingCategory>

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <utility>

namespace {

// How long the page's scrolling must pause before where it came to is read.
constexpr std::chrono::milliseconds kScrollSettles{250};

// Puts `href` as the target of link i of the live document. The address travels as a JSON
// array, which quotes it safely for the script.
void writeLink(QWebEnginePage* page, int i, const QString& href) {
  const QByteArray arg = QJsonDocument(QJsonArray{href}).toJson(QJsonDocument::Compact);
  const QString script = QStringLiteral("(function (h) { var a = document.links[%1]; if (a) a.href = h[0]; })(%2)")
                             .arg(i)
                             .arg(QString::fromUtf8(arg));
  page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

}  // namespace

WebEngineBrowser::WebEngineBrowser(QWidget* parent, const QUrl& courseBase, std::chrono::milliseconds pageTimeLimit)
    : Browser(parent),
      // Off the record: the course server is the only state the reader relies on, and
      // concurrent copies (launchers, tests) never fight over a profile on disk.
      profile_(new QWebEngineProfile(this)),
      view_(new QWebEngineView(parent)),
      page_(new CoursePage(profile_, view_, courseBase)) {
  view_->setPage(page_);
  // The view gets its drawing surface when its page is first used, and a window that is
  // already on screen is then made over again: it loses its maximised state and is drawn
  // twice before the first page can start. So the page is made ready now, before the
  // window is shown; asking for its history does that without navigating anywhere.
  view_->history()->count();
  // A picture opened on its own is shown as a page of that time showed it: on white, at
  // the top-left corner, not centred on the dark ground of Chromium's picture viewer.
  QWebEngineScript plainPicture;
  plainPicture.setName(QStringLiteral("plainPicture"));
  plainPicture.setInjectionPoint(QWebEngineScript::DocumentReady);
  plainPicture.setWorldId(QWebEngineScript::ApplicationWorld);
  plainPicture.setSourceCode(
      QStringLiteral("if (document.contentType.startsWith('image/') && document.images.length == 1) {"
                     "  document.body.style.background = 'white';"
                     "  var img = document.images[0];"
                     "  img.style.margin = '0'; img.style.background = 'white';"
                     "}"));
  profile_->scripts()->insert(plainPicture);
  loads_ = new LoadWatchdog(*page_, pageTimeLimit, this);
  recovery_ = new LoadRecovery(*page_, *profile_, *loads_, *this, this);
  page_->setOwnLoads(
      [this](const QUrl& address, QWebEnginePage::NavigationType type) { return recovery_->ownLoad(address, type); });
  connect(page_, &CoursePage::navigates, recovery_, &LoadRecovery::navigates);
  connect(page_, &CoursePage::ledAway, loads_, &LoadWatchdog::ledAway);
  connect(page_, &QWebEnginePage::loadingChanged, this, &WebEngineBrowser::onLoadingChanged);
  // Scrolling comes in many small steps; where it came to is read once it pauses.
  scrollSettles_.setSingleShot(true);
  scrollSettles_.setInterval(kScrollSettles);
  connect(&scrollSettles_, &QTimer::timeout, this, &WebEngineBrowser::reportScroll);
  connect(view_->page(), &QWebEnginePage::scrollPositionChanged, &scrollSettles_, qOverload<>(&QTimer::start));
}

void WebEngineBrowser::reportScroll() {
  QPointer<WebEngineBrowser> self(this);
  view_->page()->runJavaScript(
      QStringLiteral("[window.scrollY, document.documentElement ? document.documentElement.scrollHeight : 0]"),
      QWebEngineScript::ApplicationWorld, [self](const QVariant& result) {
        if (!self) return;
        const QVariantList at = result.toList();
        if (at.size() == 2) emit self->scrolled(qRound(at[0].toDouble()), at[1].toInt());
      });
}

void WebEngineBrowser::scrollTo(int y) {
  view_->page()->runJavaScript(QStringLiteral("window.scrollTo(0, %1)").arg(y), QWebEngineScript::ApplicationWorld);
}

WebEngineBrowser::~WebEngineBrowser() {
  // The page must go before its profile, whichever of the two its owners delete first.
  delete view_.data();
}

QWidget* WebEngineBrowser::widget() { return view_; }

void WebEngineBrowser::reportFailure(const QString& location, const QString& reason) {
  qCWarning(lcBrowser) << "loading" << location << "failed" << reason;
  location_ = location;
  links_.clear();
  title_.clear();
  pageHeight_ = 0;
  rewrittenLinks_.clear();
  loadSucceeded_ = false;
  emit documentComplete();
}

void WebEngineBrowser::readLinksAndReport(const QString& location) {
  qCDebug(lcBrowser).noquote() << "the page" << location << "arrived";
  // The mark the benchmarks time a page's arrival by (bench/startup): its words stay as they are.
  qCDebug(lcBench).noquote() << "loaded" << location;
  QPointer<WebEngineBrowser> self(this);
  view_->page()->runJavaScript(QStringLiteral("[Array.from(document.links, function (a) { return a.href; }),"
                                              " document.documentElement ? document.documentElement.scrollHeight : 0]"),
                               QWebEngineScript::ApplicationWorld, [self, location](const QVariant& result) {
                                 if (!self) return;
                                 const QVariantList linksAndHeight = result.toList();
                                 self->location_ = location;
                                 self->links_ = linksAndHeight.value(0).toStringList();
                                 self->pageHeight_ = linksAndHeight.value(1).toInt();
                                 self->title_ = self->view_->title();
                                 self->rewrittenLinks_.clear();
                                 self->loadSucceeded_ = true;
                                 emit self->documentComplete();
                               });
}

void WebEngineBrowser::putBackLinks() {
  for (auto it = rewrittenLinks_.cbegin(); it != rewrittenLinks_.cend(); ++it)
    writeLink(view_->page(), it.key(), it.value());
}

std::optional<QString> WebEngineBrowser::linkHref(int i) const {
  if (i < 0 || i >= links_.size()) return std::nullopt;
  return links_[i];
}

bool WebEngineBrowser::setLinkHref(int i, const QString& href) {
  if (i < 0 || i >= links_.size()) return false;
  links_[i] = href;
  rewrittenLinks_[i] = href;  // put back if the page has to be loaded again behind the viewer's back
  writeLink(view_->page(), i, href);
  return true;
}

void WebEngineBrowser::navigate(const QString& url) {
  const QUrl address(url);
  if (!page_->onCourse(address)) {
    qCWarning(lcBrowser).noquote() << "not a page of the course, not shown:" << url;
    return;
  }
  readerNavigates();
  view_->load(address);
}

void WebEngineBrowser::showPicture(const QString& url) {
  const QUrl address(url);
  if (!page_->onCourse(address)) {
    qCWarning(lcBrowser).noquote() << "not a picture of the course, not shown:" << url;
    return;
  }
  // Opened as a document of its own, a picture lies on the dark ground of the engine's
  // picture viewer until it has all come and a script can whiten it. In a page of the
  // program's own it is on white from the first frame. The page takes the picture's address
  // (the course's origin), and its image is placed and shrunk as the picture viewer did.
  const QString name = QFileInfo(address.path()).fileName();
  const QString page = QStringLiteral(
                           "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title><style>"
                           "html,body{margin:0;background:#fff}img{display:block;max-width:100vw;max-height:100vh}"
                           "</style></head><body><img src=\"%2\" alt=\"%1\"></body></html>")
                           .arg(name.toHtmlEscaped(), QString::fromLatin1(address.toEncoded()).toHtmlEscaped());
  readerNavigates();
  view_->setHtml(page, address);
}

bool WebEngineBrowser::canGoBack() const { return view_->history()->canGoBack(); }

void WebEngineBrowser::goBack() {
  readerNavigates();
  view_->back();
}

Result<int> WebEngineBrowser::printStatus() const {
  if (!view_) return Result<int>::failed(QStringLiteral("The browser cannot print its pages."));
  // While a page loads there is nothing whole to print yet; the command is there, but off.
  if (view_->page()->isLoading()) return kPrintSupported;
  if (view_->url().isEmpty()) return Result<int>::failed(QStringLiteral("The browser holds no page."));
  return kPrintSupported | kPrintEnabled;
}

Done WebEngineBrowser::print(QPrinter& printer) {
  if (!view_) return Done::failed(QStringLiteral("The browser cannot print its pages."));
  QPointer<QWebEngineView> watched(view_);
  QEventLoop loop;
  bool printed = false;
  const auto finished = connect(view_, &QWebEngineView::printFinished, &loop, [&](bool success) {
    printed = success;
    loop.quit();
  });
  connect(view_, &QObject::destroyed, &loop, &QEventLoop::quit);
  view_->print(&printer);
  loop.exec();
  if (watched) disconnect(finished);
  if (!printed) {
    qCWarning(lcBrowser) << "the page" << view_->url().toString() << "could not be printed";
    return Done::failed(QStringLiteral("The page could not be printed."));
  }
  return {};
}

// ---- Reading aids ----------------------------------------------------------------------

void WebEngineBrowser::setZoom(double factor) { view_->setZoomFactor(factor); }

void WebEngineBrowser::find(const QString& text, bool backward) {
  const QWebEnginePage::FindFlags flags = backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags();
  QPointer<WebEngineBrowser> self(this);
  view_->page()->findText(text, flags, [self, text](const QWebEngineFindTextResult& result) {
    if (!self) return;
    qCDebug(lcBrowser).noquote()
        << QStringLiteral("found \"%1\": %2 of %3").arg(text).arg(result.activeMatch()).arg(result.numberOfMatches());
    emit self->found(result.activeMatch(), result.numberOfMatches());
  });
}

void WebEngineBrowser::markWords(const QStringList& words, const QString& foldFrom, const QString& foldTo) {
  // Text nodes are split around each word and the word put in a <mark>; scripts, styles and
  // form fields keep their text as it is. The first mark comes into view only when it is
  // not in view already, so a page whose first match is near its top does not move.
  static const QString script = QStringLiteral(R"((function (words, from, to) {
  var wanted = new Set(words), fold = new Map();
  for (var i = 0; i < from.length && i < to.length; ++i) fold.set(from[i], to[i]);
  if (!document.body) return 0;
  var skip = /^(SCRIPT|STYLE|NOSCRIPT|TEXTAREA|TITLE|MARK)$/;
  var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
    acceptNode: function (n) { return skip.test(n.parentNode.nodeName) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT; }
  });
  var nodes = [];
  for (var n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n);
  var word = /[\p{L}\p{N}]+/gu, first = null, count = 0;
  nodes.forEach(function (node) {
    var hits = [], m;
    word.lastIndex = 0;
    while ((m = word.exec(node.data)) !== null) {
      var folded = '';
      for (var c of m[0]) folded += fold.get(c) || c;
      if (wanted.has(folded)) hits.push([m.index, m[0].length]);
    }
    for (var j = hits.length - 1; j >= 0; --j) {
      var hit = node.splitText(hits[j][0]);
      hit.splitText(hits[j][1]);
      var mark = document.createElement('mark');
      mark.setAttribute('data-tavrin-term', '');
      mark.style.cssText = 'background:#fde047;color:#000;border-radius:2px;padding:0;margin:0';
      hit.parentNode.replaceChild(mark, hit);
      mark.appendChild(hit);
      if (j === 0 && !first) first = mark;
      ++count;
    }
  });
  if (first) {
    var r = first.getBoundingClientRect();
    if (r.top < 0 || r.bottom > window.innerHeight || r.left < 0 || r.right > window.innerWidth)
      first.scrollIntoView({block: 'center', inline: 'nearest'});
  }
  return count;
}))");
  // The lists travel as JSON, which quotes them safely for the script.
  const QByteArray args =
      QJsonDocument(QJsonArray{QJsonArray::fromStringList(words), foldFrom, foldTo}).toJson(QJsonDocument::Compact);
  const QString call = script + QStringLiteral(".apply(null, ") + QString::fromUtf8(args) + u')';
  const QString location = location_;
  view_->page()->runJavaScript(call, QWebEngineScript::ApplicationWorld, [location](const QVariant& marked) {
    qCDebug(lcBrowser).noquote() << "marked" << marked.toInt() << "words in" << location;
  });
}

void WebEngineBrowser::readerNavigates() {
  recovery_->userNavigates();
  page_->showMessagesAgain();  // a page the reader's own command asks for shows its messages again
}

void WebEngineBrowser::onLoadingChanged(const QWebEngineLoadingInfo& info) {
  // A load is followed from its navigation's request: the engine says nothing of a start
  // for a load begun while another was on its way.
  if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
  // Once, after the first page, off the way of the start: the renderer's sandbox.
  if (!std::exchange(sandboxNoted_, true)) QTimer::singleShot(0, this, [] { sandbox::noteMissingNamespaces(); });
  recovery_->loadEnded(info);
}
