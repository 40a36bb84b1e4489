#include "viewer/frmqx.h"

#include "commands/calc.h"
#include "commands/printing.h"
#include "kit/design.h"
#include "kit/helpimage.h"
#include "kit/keypreview.h"
#include "logic/handover/blocks.h"
#include "logic/handover/launcher.h"
#include "logic/pages/classaddress.h"
#include "logic/pages/readingpages.h"
#include "logic/pages/zoom.h"
#include "logic/placement/placement.h"
#include "logic/search/datafiles.h"
#include "logic/startup/startup.h"
#include "media/mediaplayback.h"
#include "platform/browser.h"
#include "platform/logging.h"
#include "platform/mediaplayer.h"
#include "platform/messageboxes.h"
#include "simulators/exercisewatch.h"
#include "viewer/findbar.h"
#include "viewer/noticebar.h"
#include "viewer/pagearea.h"
#include "viewer/placebar.h"
#include "viewer/sidewindowkinds.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QStyle>
#include <QTimer>

frmQX::frmQX(Platform& platform, CourseSetup setup)
    : CommandWindow(CommandBar::Slot3::Search, design::kMainHelp, mainHelp()),
      platform_(platform),
      WaitOneSecond{platform.clock, platform.processEvents},
      FileExists{platform.messages, [this] { EndQX(); }, platform.files},
      setup_(std::move(setup)),
      sideWindows_(*this,
                   {setup_.FileLocn, setup_.UserDir, platform.programFolder, *platform.messages, FileExists,
                    *platform.files, WaitOneSecond, platform.askForFile},
                   makeSideWindow) {
  setUpWindow();
  setUpPages();
  showSession();
  setUpExerciseWatch();
  connectCommandBar(bar_, this, &frmQX::cmdSearch_Click);
  setUpReloadAfterResize();
  setUpReadingAids();
}

frmQX::~frmQX() = default;

void frmQX::setUpWindow() {
  setWindowTitle(QString::fromUtf16(launcher::kReaderStartCaption));
  resize(design::kClientSize);
  move(design::kWindowPos);
  // The black backdrop of the videos, sized to the screen once it is classified.
  picAVI = new QLabel(this);
  picAVI->setObjectName(QStringLiteral("picAVI"));
  picAVI->setStyleSheet(QStringLiteral("background: black"));
  picAVI->setGeometry(design::kPicAVI);
  picAVI->hide();
}

void frmQX::setUpPages() {
  pageArea_ = new PageArea(platform_.createBrowser, this);
  pageArea_->setGeometry(design::kWeb1);
  pageArea_->arrange();
  pageArea_->lower();  // the help picture and the videos' backdrop cover it
  Web1 = &pageArea_->browser();
  session_ = new ReaderSession(*Web1, *platform_.files,
                               {setup_.FileLocn, setup_.UserDir, platform_.programFolder + u'/' + search::kPagesFile},
                               arrivalEffects(), store::Writing::Behind, this);
  // The zoom is written by the session's writer: one thread writes the reader's files. The
  // session is made after the area, and so goes after it, with the zoom written first.
  pageArea_->keepZoom(*platform_.files, startup::settingsFile(platform_.environment), *session_->writer());
}

// The window follows the session: the place offered, what a command did, and what of the
// student's record cannot be kept.
void frmQX::showSession() {
  connect(session_, &ReaderSession::placeOffered, this, [this](const QString& title) {
    PlaceBar& bar = pageArea_->placeBar();
    connect(&bar, &PlaceBar::resumeRequested, session_, &ReaderSession::resume, Qt::UniqueConnection);
    bar.offer(title);
  });
  connect(session_, &ReaderSession::placeWithdrawn, this, [this] {
    if (pageArea_->hasPlaceBar() && pageArea_->placeBar().offering()) pageArea_->placeBar().close();
  });
  connect(session_, &ReaderSession::notice, this, [this](const QString& text) { pageArea_->noticeBar().tell(text); });
  const auto warn = [this](const QString& text) {
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    platform_.messages->ask(
        {text, QStringLiteral("Tavrin"), MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Warning, owner});
  };
  connect(session_, &ReaderSession::recordNotKept, this, warn);
  connect(session_, &ReaderSession::recordRefused, this, [warn](const QString& refused) {
    warn(QStringLiteral("Some of your reading files cannot be used and are left as they are:\n%1\n\n"
                        "Tavrin runs on without what they keep.")
             .arg(refused));
  });
}

PageArrival::Effects frmQX::arrivalEffects() {
  return {
      .showWindow = [this] { comeBack(); },
      .setTitle = [this](const QString& title) { setWindowTitle(title); },
      .screenClass = [this] { return int(ScreenSize); },
      .classifyScreen =
          [this] {
            ClassifyScreen();
            return int(ScreenSize);
          },
      .playVideo = [this](const std::optional<QString>& address) { media().PlayVideo(address); },
      .playNarration = [this](const QString& address) { media().PlayNarration(address); },
      .openSideWindow = [this](pages::Arrival trigger) { sideWindows_.openOnArrival(*SideWindows::openedBy(trigger)); },
      .pageShown = {},  // the session's
  };
}

// The player costs more to make than the first page takes to arrive (its libraries, the
// sound devices and, on a fresh account, a rebuilt plugin registry), and many sessions
// never play anything: it is made when the first video or narration comes.
MediaPlayback& frmQX::media() {
  if (!media_) {
    WMP1.reset(platform_.createPlayer(this));
    media_ = new MediaPlayback(*WMP1, picAVI, {[this] { return screenMetrics(); }, [this] { WaitOneSecond(); }}, this);
  }
  return *media_;
}

void frmQX::setUpExerciseWatch() {
  const auto bringForward = [this] {
    if (!platform_.activateWindow || !platform_.activateWindow(QString::fromUtf16(launcher::kReaderTitle))) {
      raise();
      activateWindow();
    }
  };
  exercises_ =
      new ExerciseWatch([this] { return setup_.FileLocn; }, [this] { StopMedia(); },
                        [this](const QString& address) { media().PlayNarration(address); },
                        {platform_.blocks, platform_.messages, [this] { return platform_.screenPixels().width(); },
                         bringForward, [this] { setFromWithfile(true); }, [this] { EndQX(); }},
                        this);
}

void frmQX::setUpReloadAfterResize() {
  // While the user drags the window's edge, reload the page once the size settles.
  reloadAfterResize_ = new QTimer(this);
  reloadAfterResize_->setSingleShot(true);
  reloadAfterResize_->setInterval(kResizeSettles);
  connect(reloadAfterResize_, &QTimer::timeout, this, &frmQX::reloadForClass);
}

// ---- Start-up ----------------------------------------------------------------------

void frmQX::Form_Load() {
  // Maximised before the first page is asked for: that page is chosen for the whole screen,
  // and the browser lays it out once, at its final size.
  showMaximized();
  pageArea_->focusPage();
  LastBit();
}

void frmQX::LastBit() {
  const QSize screen = platform_.screenPixels();
  ScreenWidth = static_cast<qint16>(screen.width());
  ScreenHeight = static_cast<qint16>(screen.height());
  ClassifyScreen();
  pages().navigate(setup_.FileLocn + pages::startPage(ScreenSize));
  exercises_->start();
}

void frmQX::ClassifyScreen() {
  ScreenSize = static_cast<qint16>(pages::classify(ScreenWidth, ScreenHeight));
  picAVI->setGeometry(0, 0, ScreenWidth, ScreenHeight);
}

// ---- Quitting -----------------------------------------------------------------------

void frmQX::AskQuit(QWidget* reference) {
  QWidget* owner = reference ? reference : this;
  const auto answer = placement::msgBoxAt(*platform_.messages,
                                          {QStringLiteral("Do you want to quit?"), QStringLiteral("Quit Tavrin?"),
                                           MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Question, owner},
                                          placement::kQuitQuestion);
  if (answer != MessageBoxes::Answer::Yes) return;
  const QString log = historyPath();
  if (FileExists(log, owner) && !platform_.files->remove(log)) {
    platform_.messages->ask({QStringLiteral("Your reading history could not be deleted:\n%1").arg(log),
                             QStringLiteral("Tavrin"), MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Warning, owner});
  }
  EndQX();
}

void frmQX::closeEvent(QCloseEvent* event) {
  // A copy started with a command line, or one the return window quits, closes unasked, and
  // ends as every other way out does.
  if (!platform_.commandLine.isEmpty() || FromWithfile) {
    event->accept();
    EndQX();
    return;
  }
  event->ignore();
  AskQuit();
}

void frmQX::EndQX() {
  exercises_->stop();
  // The program ends without unwinding: what the student's files still wait for is written now.
  session_->end();
  pageArea_->zoomSetting().flush();
  endCopy(platform_);
}

// ---- Layout -------------------------------------------------------------------------

void frmQX::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The page fills the window below the command bar, down to its bottom edge, whatever size
  // the window has, also one it was given while hidden.
  const int top = design::kWeb1.top();
  pageArea_->setGeometry(0, top, width(), std::max(0, height() - top));
  pageArea_->arrange();
  Form_Resize();
}

void frmQX::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) Form_Resize();
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) sideWindows_.hideAll();
}

int frmQX::captionHeight() const {
  const int frameTop = geometry().top() - frameGeometry().top();
  return frameTop > 0 ? frameTop : style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

void frmQX::Form_Resize() {
  // Only a size the user sees counts. A minimised window shows no page, and the window
  // system reports sizes of a hidden window (and the same size again when it comes back
  // from a side window) that nobody chose: none of these may reload the page.
  if (!isVisible() || (windowState() & Qt::WindowMinimized)) return;
  const Shape shape{size(), windowState() & ~Qt::WindowActive};
  if (shape == handledShape_) return;
  handledShape_ = shape;
  rescueIfOffscreen();
  ScreenHeight = static_cast<qint16>(height() + captionHeight());
  ScreenWidth = static_cast<qint16>(width());
  const QSize screen = platform_.screenPixels();
  if (ScreenWidth == screen.width() && ScreenHeight == screen.height() && !(windowState() & Qt::WindowMaximized))
    setWindowState(windowState() | Qt::WindowMaximized);
  if (windowState() & Qt::WindowMaximized) {
    ScreenWidth = static_cast<qint16>(screen.width());
    ScreenHeight = static_cast<qint16>(screen.height());
  }
  ClassifyScreen();
  // Before the first page has arrived there is nothing to reload: the start page on its
  // way is already the one for the screen.
  if (Web1->locationUrl().isEmpty())
    reloadAfterResize_->stop();
  else
    reloadAfterResize_->start();
}

void frmQX::reloadForClass() {
  // A trigger page loaded again would open its side window again, unasked.
  if (pages().onTriggerPage()) return;
  pages().navigate(classaddress::addressForClass(Web1->locationUrl(), setup_.FileLocn, ScreenSize));
}

// ---- Commands -----------------------------------------------------------------------

void frmQX::cmdCont_Click() {
  picHelp->hide();
  pages().contents();
}

void frmQX::cmdSearch_Click() {
  picHelp->hide();
  sideWindows_.openFromMain(SideWindowKind::Search);
}

void frmQX::cmdHist_Click() {
  picHelp->hide();
  sideWindows_.openFromMain(SideWindowKind::History);
}

void frmQX::cmdBack_Click() {
  picHelp->hide();
  pages().back();
}

void frmQX::cmdPrev_Click() {
  picHelp->hide();
  pages().previous();
}

void frmQX::cmdNext_Click() {
  picHelp->hide();
  pages().next();
}

void frmQX::cmdSecn_Click() {
  picHelp->hide();
  pages().section();
}

void frmQX::Form_KeyDown(int& key, int& shift) {
  takeSharedKeys(key, shift);
  // While a strip above the page has the keyboard, its keys are its own.
  if (pageArea_->stripTakesKey(key, shift)) {
    key = 0;
    return;
  }
  if (key == keys::kEscape) {
    StopMedia();
  } else if (key == keys::kPageUp) {
    cmdPrev_Click();
    key = 0;
  } else if (key == keys::kPageDown) {
    cmdNext_Click();
    key = 0;
  } else if (returnWindowKey(key, shift)) {
    key = 0;
  }
}

void frmQX::StopMedia() {
  if (media_)
    media_->StopMedia();
  else
    picAVI->hide();  // with no player made nothing plays: the backdrop is all there is to stop
}

void frmQX::cmdCalc_Click() {
  picHelp->hide();
  startCalculator(this);
}

void frmQX::startCalculator(QWidget* window) { calc::start(platform_.startCalculator, *platform_.messages, window); }

bool frmQX::returnWindowKey(int key, int shift) { return exercises_->returnWindowKey(key, shift); }

void frmQX::cmdPrint_Click() { printFrom(picHelp, this); }

void frmQX::printFrom(QLabel* help, QWidget* window) {
  printing::WindowPrintTarget target(help, *Web1, window);
  printing::print(target, *platform_.messages, window);
}

// ---- Page arrival -------------------------------------------------------------------

void frmQX::comeBack() {
  if (isVisible()) return;
  show();
  // Where the window manager withholds activation, or there is none, the window comes
  // back without becoming active: the side windows go here, not only on activation.
  sideWindows_.hideAll();
}

// ---- Reading aids -------------------------------------------------------------------

// Finding, bookmarking, My course and the zoom are the reader's own commands, on the keys
// desktop programs use for them (+ and - with or without Shift, whatever the keyboard).
void frmQX::setUpReadingAids() {
  addKeyCommand(QStringLiteral("Find in the page"), {QKeySequence::Find}, [this] { pageArea_->openFindBar(); });
  addKeyCommand(QStringLiteral("Bookmark the page"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
                [this] { session_->toggleBookmark(); });
  addKeyCommand(QStringLiteral("My course"), {QKeySequence(Qt::CTRL | Qt::Key_B)},
                [this] { sideWindows_.openFromMain(SideWindowKind::Course); });
  addKeyCommand(QStringLiteral("Larger"), {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                [this] { pageArea_->zoomBy(+1); });
  addKeyCommand(QStringLiteral("Smaller"), {QKeySequence::ZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Underscore)},
                [this] { pageArea_->zoomBy(-1); });
  addKeyCommand(QStringLiteral("Own size"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { pageArea_->zoomBy(0); });
}
