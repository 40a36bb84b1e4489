// The main window's commands, keys, quitting and resizing, on fakes.
#include "kit/keypreview.h"
#include "logic/search/searchquery.h"
#include "search/frmsearch.h"
#include "support/readeronfakes.h"
#include "viewer/findbar.h"
#include "viewer/frmqx.h"
#include "viewer/pagearea.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {
// A reference to the course base, not a copy: every expected call below is this prefix followed by
// a page name, so it always matches the paths the fakes report.
const QString& kBase = kCourseBase;
}

// Each test function starts its own reader through ReaderOnFakes, and cleanup closes it after
// every function and every data row. The tests that need no page yet build their own fake and
// window instead.
class TestMainWindow : public QObject, ReaderOnFakes {
  Q_OBJECT

  QTemporaryDir home;

  // A maximised reader on a 1280 x 1024 screen (class 4), showing an ordinary page.
  frmQX& startReader(const QString& configHome = {}) {
    // The lambda gets the fake platform before the window uses it. An empty configHome leaves its
    // environment as it is; only the zoom tests pass a directory, so only they point the settings
    // file at a place they can read back.
    ReaderOnFakes::startReader(home.path(), [&](FakePlatform& fake) {
      if (!configHome.isEmpty()) fake.env[QStringLiteral("XDG_CONFIG_HOME")] = configHome;
    });
    // The three links arrive in the order section, previous, next. navigationButtons shows that
    // cmdSecn, cmdPrev and cmdNext load them in that order, and Page Down and Page Up use the last
    // two.
    fake->browser->arrive(kBase + "qx040003.qx", {kBase + "secn", kBase + "prev", kBase + "next"});
    // The calls made while starting are dropped, so each test compares only what its own steps
    // asked of the browser.
    fake->browser->calls.clear();
    // The window belongs to the base; the reference stays good until closeReader runs in cleanup.
    return *form;
  }
  // Each recorded call is one string, such as "navigate <url>", "find ohm backward", "mark OHM
  // LAW" or "back".
  QStringList calls() const { return fake->browser->calls; }
  // Form_KeyDown can change the key it is handed, as keys() shows by comparing its local key
  // afterwards. Returning the copy gives 0 for a key the window swallowed and the key itself for
  // one it let through.
  static int press(frmQX& w, int key, int shift) {
    w.Form_KeyDown(key, shift);
    return key;
  }
  // Where a widget of the window is, in the window.
  static QRect inWindow(const QWidget& window, const QWidget* widget) {
    // Both rectangles are in the window's own coordinates, so they can be compared with fixed
    // sizes such as the 24-pixel command bar.
    return {widget->mapTo(&window, QPoint(0, 0)), widget->size()};
  }

 private slots:
  void cleanup() { closeReader(); }

  // Each row gives one key with its modifiers, the browser calls it must cause, what is left of
  // the key afterwards, and whether it asks to quit.
  void keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("keyAfter");  // 0: swallowed
    QTest::addColumn<bool>("asksToQuit");
    using namespace keys;
    // Page Down and Page Up follow the next and previous links set by startReader.
    const QStringList prev{"navigate " + kBase + "prev"}, next{"navigate " + kBase + "next"};
    QTest::newRow("Page Down") << kPageDown << 0 << next << 0 << false;
    QTest::newRow("Page Up") << kPageUp << 0 << prev << 0 << false;
    QTest::newRow("Alt+period") << kPeriod << kAlt << next << 0 << false;
    QTest::newRow("Alt+comma") << kComma << kAlt << prev << 0 << false;
    // Shift or Ctrl added to Alt still steps: the rows with extra modifiers expect the same call
    // as Alt alone.
    QTest::newRow("Alt+Shift+comma") << kComma << (kAlt | kShift) << prev << 0 << false;
    QTest::newRow("Ctrl+Alt+period") << kPeriod << (kAlt | kCtrl) << next << 0 << false;
    // Without Alt the same keys do nothing and pass on unchanged.
    QTest::newRow("period alone") << kPeriod << 0 << QStringList{} << kPeriod << false;
    QTest::newRow("Alt+Q") << kQ << kAlt << QStringList{} << 0 << true;
    QTest::newRow("Ctrl+Alt+Q") << kQ << (kAlt | kCtrl) << QStringList{} << 0 << true;
    QTest::newRow("Q alone") << kQ << 0 << QStringList{} << kQ << false;
    // Escape and Enter pass through here, yet Escape still hides the media (see the check on avi
    // below).
    QTest::newRow("Escape") << kEscape << 0 << QStringList{} << kEscape << false;
    QTest::newRow("Enter") << kEnter << 0 << QStringList{} << kEnter << false;
  }
  // The help picture and the media are both shown first. That way one row can check that any key
  // closes the help but only Escape hides the media.
  void keys() {
    QFETCH(int, key);
    QFETCH(int, shift);
    QFETCH(QStringList, calls);
    QFETCH(int, keyAfter);
    QFETCH(bool, asksToQuit);
    frmQX& w = startReader();
    w.cmdHelp_Click();
    QVERIFY(w.help()->isVisibleTo(&w));
    w.avi()->show();

    // With No queued, a quit row sees exactly one question and the program does not end.
    fake->messages.answers = {MessageBoxes::Answer::No};
    w.Form_KeyDown(key, shift);

    QCOMPARE(this->calls(), calls);
    // Form_KeyDown got key itself, so a swallowed key reads 0 here.
    QCOMPARE(key, keyAfter);
    QVERIFY(!w.help()->isVisibleTo(&w));  // any key closes the help picture
    QCOMPARE(fake->messages.asked.size(), size_t(asksToQuit ? 1 : 0));
    QCOMPARE(w.avi()->isVisibleTo(&w), key != keys::kEscape);  // Escape stops media
    QVERIFY(!fake->ended);
  }

  // Ctrl+F opens the find bar above the page; typing finds, Enter and Shift+Enter step,
  // Escape closes it and takes the highlights away. The pages' keys keep their work.
  void findBar() {
    using namespace keys;
    frmQX& w = startReader();
    QCOMPARE(w.pageArea().findBar(), nullptr);  // nothing made before it is first wanted
    // The standard Find sequence (Ctrl+F on most desktops) is what makes the bar.
    typeKeys(w, QKeySequence::Find);
    FindBar* bar = w.pageArea().findBar();
    QVERIFY(bar && bar->isVisible() && bar->hasFocusWithin());
    const QRect barInWindow = inWindow(w, bar);
    QCOMPARE(barInWindow.y(), 24);  // below the command bar, where the page began
    // The page starts on the row after the bar and runs to the bottom. For example, a bar ending
    // at y 50 leaves the page at y 51 with height h − 51.
    QCOMPARE(inWindow(w, w.web1()->widget()),
             QRect(0, barInWindow.bottom() + 1, w.width(), w.height() - barInWindow.bottom() - 1));

    // Every letter typed searches again, so three keystrokes give three finds with growing text.
    QTest::keyClicks(bar->input(), "ohm");
    QCOMPARE(calls(), (QStringList{"find o", "find oh", "find ohm"}));
    fake->browser->calls.clear();
    // With the bar open, Enter searches forward again and is swallowed. Once the bar is closed it
    // passes through, as below.
    QCOMPARE(press(w, kEnter, 0), 0);
    QTest::keyClick(bar->input(), Qt::Key_Return, Qt::ShiftModifier);  // as the keyboard gives it
    QCOMPARE(calls(), (QStringList{"find ohm", "find ohm backward"}));
    // The count shown comes from the browser's found signal, not from the bar: 3 and 12 read "3 of
    // 12", and 0 and 0 read "No matches".
    emit fake->browser->found(3, 12);
    QCOMPARE(bar->matches()->text(), QStringLiteral("3 of 12"));
    emit fake->browser->found(0, 0);
    QCOMPARE(bar->matches()->text(), QStringLiteral("No matches"));
    fake->browser->calls.clear();
    QCOMPARE(press(w, kPageDown, 0), 0);  // still the next page, from the find bar too
    QCOMPARE(calls(), QStringList{"navigate " + kBase + "next"});
    // Arriving on another page empties the count.
    fake->browser->arrive(kBase + "next", {});
    QCOMPARE(bar->matches()->text(), QString());  // the new page is not searched yet

    fake->browser->calls.clear();
    // Escape is swallowed here. The bar sends an empty find, "find " with nothing after it, which
    // takes the highlights away.
    QCOMPARE(press(w, kEscape, 0), 0);
    QVERIFY(bar->isHidden());
    QCOMPARE(calls(), QStringList{"find "});
    QCOMPARE(w.focusWidget(), w.web1()->widget());  // the keyboard goes back to the page
    // The page below the command bar, its end at the window's bottom edge.
    QCOMPARE(inWindow(w, w.web1()->widget()), QRect(0, 24, w.width(), w.height() - 24));
    // Closed, Escape is the media's and the help's again, and Enter nobody's.
    QCOMPARE(press(w, kEscape, 0), kEscape);
    QCOMPARE(press(w, kEnter, 0), kEnter);

    // Open, but with the keyboard in the page: Escape is not the bar's.
    typeKeys(w, QKeySequence::Find);
    // Reopening keeps the last text, selected, so typing replaces it.
    QCOMPARE(bar->input()->selectedText(), QStringLiteral("ohm"));
    // With the keyboard in the page, Escape belongs to the page even though the bar is still
    // showing.
    w.web1()->widget()->setFocus();
    QCOMPARE(press(w, kEscape, 0), kEscape);
    QVERIFY(bar->isVisible());
  }

  void zoomKeysAndWheelStepAndTheChoiceIsKept() {
    using namespace keys;
    // The settings go under the test's own home, where the file can be counted and read back.
    const QString config = home.path() + QStringLiteral("/config");
    // A pointer, not a reference, because it is pointed at the second run's window after cleanup.
    frmQX* w = &startReader(config);
    const int screenClass = w->screenClass();
    // The desktop's zoom keys, and = for + on keyboards where + is shifted; keys beside them
    // do nothing.
    const struct {
      const char* keys;
      double zoom;
    } steps[] = {{"Ctrl++", 1.1}, {"Ctrl+=", 1.25}, {"Ctrl+-", 1.1},     {"Ctrl+0", 1.0},    {"Ctrl+_", 0.9},
                 {"Ctrl+0", 1.0}, {"+", 1.0},       {"Ctrl+Alt++", 1.0}, {"Ctrl+Alt+0", 1.0}};
    for (const auto& step : steps) {
      typeKeys(*w, QKeySequence(QString::fromLatin1(step.keys)));
      QVERIFY2(fake->browser->zoom == step.zoom, step.keys);
    }
    // A wheel's notch is a step; a touchpad's smaller turns add up to one. Without Ctrl the
    // page scrolls as ever.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
      QWidget* page = w->web1()->widget();
      QWheelEvent event(QPointF(10, 10), page->mapToGlobal(QPointF(10, 10)), {}, {0, delta}, Qt::NoButton, modifiers,
                        Qt::NoScrollPhase, false);
      return QApplication::sendEvent(page, &event) && event.isAccepted();
    };
    wheel(120, Qt::ControlModifier);
    QCOMPARE(fake->browser->zoom, 1.1);
    // Half a notch does not step, but a second half adds up to a whole one: 1.1 becomes 1.25.
    wheel(60, Qt::ControlModifier);
    QCOMPARE(fake->browser->zoom, 1.1);
    wheel(60, Qt::ControlModifier);
    QCOMPARE(fake->browser->zoom, 1.25);
    wheel(-120, Qt::NoModifier);
    QCOMPARE(fake->browser->zoom, 1.25);
    // Twenty more notches would run past the top. The zoom stops at 3.0.
    for (int i = 0; i < 20; ++i) wheel(120, Qt::ControlModifier);
    QCOMPARE(w->pageArea().zoomFactor(), 3.0);
    QCOMPARE(w->screenClass(), screenClass);  // the page is larger, the screen is not
    QCOMPARE(calls(), QStringList{});         // and nothing was loaded again
    // None of those steps waited for the disk: the zoom is written once it has stayed, and
    // not by the window's thread.
    const QString settings = config + QStringLiteral("/Vendrel/TavrinLab.conf");
    // Right after the steps nothing has been written. QTRY then waits for exactly one write, so
    // all the steps above end in a single write.
    QCOMPARE(fake->files.writesOf(settings), 0);
    QTRY_COMPARE(fake->files.writesOf(settings), 1);
    QVERIFY(!fake->files.writtenOnWindowThread(settings));

    // The next run starts at the zoom left.
    cleanup();
    w = &startReader(config);
    QCOMPARE(fake->browser->zoom, 3.0);
    QVERIFY(QFile::exists(config + QStringLiteral("/Vendrel/TavrinLab.conf")));
  }

  // The program ends without unwinding: a zoom not yet written is written first.
  void aWaitingZoomIsWrittenWhenTheProgramEnds() {
    // A directory of its own, so the file read at the end holds only this run's write.
    QTemporaryDir config;
    frmQX& w = startReader(config.path());
    // One step up, from 1.0 to 1.1, still waiting to be written when Alt+Q and Yes end the
    // program.
    typeKeys(w, QKeySequence::ZoomIn);
    fake->messages.answers = {MessageBoxes::Answer::Yes};
    press(w, keys::kQ, keys::kAlt);
    QVERIFY(fake->ended);
    // The whole file is compared, so the zoom was written in full before the end.
    QCOMPARE(readFile(config.filePath(QStringLiteral("Vendrel/TavrinLab.conf"))), QByteArray("[view]\nzoom=1.1\n"));
  }

  // The words the search found are marked on the page it opens (on the class page an entry
  // page leads on to), and on no page after it.
  void searchedWordsAreMarkedOnTheOpenedPageOnly() {
    frmQX& w = startReader();
    const QStringList links{kBase + "s", kBase + "p", kBase + "n"};
    // The words wait for the next page to arrive and are marked there.
    w.markOnArrival({"OHM", "LAW"});
    fake->browser->arrive(kBase + "qx020003.qx", links);
    QCOMPARE(calls(), QStringList{"mark OHM LAW"});
    // The browser also gets the case-folding table, so its marking matches words the way the
    // search folds them.
    QCOMPARE(fake->browser->fold, (QStringList{search::caseFold().from, search::caseFold().to}));
    fake->browser->calls.clear();
    // The words were used on the page they were meant for; the next arrival marks nothing.
    fake->browser->arrive(kBase + "qx020004.qx", links);
    QCOMPARE(calls(), QStringList{});

    w.markOnArrival({"OHM"});
    fake->browser->arrive(kBase + "qx010001.qx", links);
    // qx010001 is an entry page that leads on to its class page. On this class-4 screen, class
    // pages end in d (as mod05d and qxd do elsewhere here), so no mark is made until mod01d
    // arrives.
    QCOMPARE(calls(), QStringList{"navigate " + kBase + "mod01d.qx"});
    fake->browser->arrive(kBase + "mod01d.qx", links);
    QCOMPARE(calls(), (QStringList{"navigate " + kBase + "mod01d.qx", "mark OHM"}));

    fake->browser->calls.clear();
    // The load fails, so the waiting words are given up: the page that arrives after the failure
    // is not marked.
    w.markOnArrival({"OHM"});
    fake->browser->fail(kBase + "qx020005.qx");
    fake->browser->arrive(kBase + "qx020004.qx", links);
    QCOMPARE(calls(), QStringList{});
  }

  void keysReachTheWindowBeforeThePageView() {
    frmQX& w = startReader();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The fake page view takes the keyboard itself. The window still acts on the Page Down and
    // Escape sent to it.
    fake->browser->view->setFocusPolicy(Qt::StrongFocus);
    fake->browser->view->setFocus();
    QTest::keyClick(fake->browser->view, Qt::Key_PageDown);
    QCOMPARE(calls(), QStringList{"navigate " + kBase + "next"});
    w.cmdHelp_Click();
    QTest::keyClick(fake->browser->view, Qt::Key_Escape);
    QVERIFY(!w.help()->isVisible());
  }

  void navigationButtons() {
    frmQX& w = startReader();
    w.commandBar().cmdSecn->click();
    w.commandBar().cmdPrev->click();
    w.commandBar().cmdNext->click();
    w.commandBar().cmdBack->click();
    QCOMPARE(calls(), (QStringList{"navigate " + kBase + "secn", "navigate " + kBase + "prev",
                                   "navigate " + kBase + "next", "back"}));
    // Back asks the browser to go back and also records that it did so on the viewer.
    QVERIFY(w.viewer().BackPressed);
  }

  void buttonsBeforeAnyLinksLoadNothing() {
    // No page has arrived, so no previous, next or section link is known yet.
    fake = std::make_unique<FakePlatform>(home.path());
    frmQX w(fake->platform, courseSetup(*fake));
    w.Form_Load();
    fake->browser->calls.clear();
    w.cmdPrev_Click();
    w.cmdNext_Click();
    w.cmdSecn_Click();
    QVERIFY(calls().isEmpty());
    // Nothing is loaded and no message box is shown either.
    QVERIFY(fake->messages.asked.empty());
  }

  // Contents goes to the contents page only from this screen class's start page (qxd); from
  // anywhere else, including another class's start page qxa, it goes to qxd.
  void contentsAlternatesOnTheStartPageOfTheClass_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("target");
    QTest::newRow("start page of the class") << "qxd.qx"
                                             << "qxcrd.qx";
    QTest::newRow("contents page") << "qxcrd.qx"
                                   << "qxd.qx";
    QTest::newRow("start page of another class") << "qxa.qx"
                                                 << "qxd.qx";
    QTest::newRow("ordinary page") << "qx040003.qx"
                                   << "qxd.qx";
  }
  void contentsAlternatesOnTheStartPageOfTheClass() {
    QFETCH(QString, page);
    QFETCH(QString, target);
    frmQX& w = startReader();
    fake->browser->arrive(kBase + page, {kBase + "s", kBase + "p", kBase + "n"});
    fake->browser->calls.clear();
    w.cmdHelp_Click();
    w.commandBar().cmdCont->click();
    QCOMPARE(calls(), QStringList{"navigate " + kBase + target});
    QVERIFY(!w.help()->isVisibleTo(&w));
  }

  void helpToggles() {
    frmQX& w = startReader();
    w.commandBar().cmdHelp->click();
    QVERIFY(w.help()->isVisibleTo(&w));
    // The help picture is 820 x 692.
    QCOMPARE(w.help()->pixmap().size(), QSize(820, 692));
    w.commandBar().cmdHelp->click();
    QVERIFY(!w.help()->isVisibleTo(&w));
    w.commandBar().cmdHelp->click();
    QTest::mouseClick(w.help(), Qt::LeftButton);
    QVERIFY(!w.help()->isVisibleTo(&w));
  }

  void searchAndHistoryHandOverThenLoadTheirTriggerPage_data() {
    QTest::addColumn<bool>("history");
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("search, normal") << false << Qt::WindowNoState;
    QTest::newRow("search, maximised") << false << Qt::WindowMaximized;
    QTest::newRow("history, normal") << true << Qt::WindowNoState;
  }
  void searchAndHistoryHandOverThenLoadTheirTriggerPage() {
    QFETCH(bool, history);
    QFETCH(Qt::WindowState, state);
    frmQX& w = startReader();
    // The window is put at a known place while not maximised, so the side window's position can be
    // checked against it.
    w.setWindowState(Qt::WindowNoState);
    w.move(230, 140);
    w.setWindowState(state);
    // Maximising goes through the window system, so the test waits for the state to change.
    QTRY_COMPARE(w.windowState() & Qt::WindowMaximized, state & Qt::WindowMaximized);
    QWidget* side = w.sideWindows().window(history ? SideWindowKind::History : SideWindowKind::Search);
    // The side window is moved elsewhere first, so the test can tell whether it follows the main
    // window.
    side->move(600, 500);
    int roundsBefore = fake->eventRounds;
    (history ? w.commandBar().cmdHist : w.commandBar().cmdSlot3)->click();
    // Handing over waits through at least one round of events.
    QVERIFY(fake->eventRounds > roundsBefore);  // the tick wait ran
    QCOMPARE(side->windowState() & Qt::WindowMaximized, state & Qt::WindowMaximized);
    // A normal main window gives its place to the side window. A maximised one leaves the side
    // window where it was but maximises it too.
    QCOMPARE(side->pos(), state == Qt::WindowNoState ? w.pos() : QPoint(600, 500));
    QCOMPARE(calls(), QStringList{"navigate " + kBase + (history ? "hist.qx" : "search.qx")});
    // The click only asks for the trigger page; the side window is not showing yet.
    QVERIFY(!side->isVisible());
  }

  void quit_data() {
    QTest::addColumn<MessageBoxes::Answer>("answer");
    QTest::addColumn<bool>("logExists");
    QTest::addColumn<bool>("canRemove");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("logAfter");
    QTest::addColumn<int>("boxes");
    // Yes ends the program whether or not the log exists. If the log cannot be removed, a second
    // box is shown and the log stays.
    QTest::newRow("no keeps everything") << MessageBoxes::Answer::No << true << true << false << true << 1;
    QTest::newRow("yes deletes the log") << MessageBoxes::Answer::Yes << true << true << true << false << 1;
    QTest::newRow("yes without a log") << MessageBoxes::Answer::Yes << false << true << true << false << 1;
    QTest::newRow("yes, log cannot go") << MessageBoxes::Answer::Yes << true << false << true << true << 2;
  }
  void quit() {
    QFETCH(MessageBoxes::Answer, answer);
    QFETCH(bool, logExists);
    QFETCH(bool, canRemove);
    QFETCH(bool, ends);
    QFETCH(bool, logAfter);
    QFETCH(int, boxes);
    frmQX& w = startReader();
    if (!logExists) QFile::remove(w.historyPath());
    QCOMPARE(QFile::exists(w.historyPath()), logExists);
    // Removal fails on the fake disk, as in the last row.
    fake->files.canRemove = canRemove;
    fake->messages.answers = {answer};
    // Locals, because Form_KeyDown is handed the key and shift themselves.
    int key = keys::kQ, shift = keys::kAlt;
    w.Form_KeyDown(key, shift);

    const MessageBoxes::Message& question = fake->messages.asked.at(0);
    QCOMPARE(question.text, QStringLiteral("Do you want to quit?"));
    QCOMPARE(question.title, QStringLiteral("Quit Tavrin?"));
    QVERIFY(question.buttons == MessageBoxes::Buttons::YesNo);
    QVERIFY(question.icon == MessageBoxes::Icon::Question);
    QCOMPARE(question.owner, &w);
    QVERIFY(question.placement && !question.placement->toDesktop);  // 100 right of, 80 below its top-left
    // The box sits 100 right of and 80 below the owner's top-left: 230 + 100 = 330 and 140 + 80 =
    // 220.
    QCOMPARE(question.placement->topLeft(QRect(230, 140, 968, 741), QSize(300, 120)), QPoint(330, 220));
    QCOMPARE(fake->ended.has_value(), ends);
    QCOMPARE(QFile::exists(w.historyPath()), logAfter);
    QCOMPARE(int(fake->messages.asked.size()), boxes);
  }

  void closeRequest_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("fromWithfile");
    QTest::addColumn<bool>("asks");
    QTest::newRow("plain reader asks") << "" << false << true;
    QTest::newRow("started with a command line") << "/x" << false << false;
    QTest::newRow("quit from the return window") << "" << true << false;
  }
  void closeRequest() {
    QFETCH(QString, commandLine);
    QFETCH(bool, fromWithfile);
    QFETCH(bool, asks);
    frmQX& w = startReader();
    // Set after the reader started, so only closing reads it.
    fake->platform.commandLine = commandLine;
    w.setFromWithfile(fromWithfile);
    fake->messages.answers = {MessageBoxes::Answer::No};
    QCloseEvent close;
    QCoreApplication::sendEvent(&w, &close);
    // The question is answered No, so an asked close is refused. Without a question the close is
    // taken at once.
    QCOMPARE(close.isAccepted(), !asks);
    QCOMPARE(fake->messages.asked.size(), size_t(asks ? 1 : 0));
    QVERIFY(QFile::exists(w.historyPath()));   // a close never deletes the log by itself
    QCOMPARE(fake->ended.has_value(), !asks);  // a close taken ends the program its one way
  }

  void layoutOfTheMainWindow() {
    // No Form_Load, so only what the window builds for itself is checked.
    fake = std::make_unique<FakePlatform>();
    frmQX w(fake->platform, CourseSetup{});
    QCOMPARE(w.windowTitle(), QStringLiteral("   Tavrin"));
    const CommandBar& bar = w.commandBar();
    // This order is also the focus order, checked pair by pair below.
    const QPushButton* order[] = {bar.cmdCont, bar.cmdPrint, bar.cmdSlot3, bar.cmdBack, bar.cmdPrev,
                                  bar.cmdNext, bar.cmdHist,  bar.cmdCalc,  bar.cmdHelp, bar.cmdSecn};
    const char* captions[] = {"&Contents", "&Print",   "&Search", "&Back", "&<<",
                              "&>>",       "His&tory", "C&alc",   "&Help", "Sectio&n"};
    for (int i = 0; i < 10; ++i) {
      QCOMPARE(order[i]->text(), QString::fromLatin1(captions[i]));
      // 975 x 280 twips, 990 twips apart from left 45, top 30; 15 twips to the pixel.
      QCOMPARE(order[i]->geometry(), QRect((45 + 990 * i) / 15, 30 / 15, 975 / 15, 280 / 15));
      if (i) QCOMPARE(order[i - 1]->nextInFocusChain(), order[i]);
      // The caption fits its button in the face chosen for it.
      QVERIFY(QFontMetrics(order[i]->font()).horizontalAdvance(order[i]->text().remove(u'&')) < 60);
    }
    // The page starts below the 24-pixel bar and is 1024 x 768.
    QCOMPARE(inWindow(w, fake->browser->view), QRect(0, 360 / 15, 15360 / 15, 11520 / 15));
    // The help picture is at (40, 48) and measures 821 x 695.
    QCOMPARE(w.help()->geometry(), QRect(600 / 15, 720 / 15, 12315 / 15, 10425 / 15));
    // What a screen reader says for the buttons whose captions are signs, and the help picture.
    QCOMPARE(bar.cmdPrev->accessibleName(), QStringLiteral("Previous page"));
    QCOMPARE(bar.cmdNext->accessibleName(), QStringLiteral("Next page"));
    QCOMPARE(w.help()->accessibleName(), QStringLiteral("Help"));
    // The media window starts hidden.
    QVERIFY(!w.avi()->isVisibleTo(&w));
  }

  void resizeReloadsThePageInTheVariantOfTheNewClass() {
    frmQX& w = startReader();
    w.setWindowState(Qt::WindowNoState);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // At 1280 x 900 the window is class 4, whose class page is mod05d.
    w.resize(1280, 900);
    fake->browser->arrive(kBase + "mod05d.qx", {});
    QCOMPARE(w.screenClass(), 4);
    fake->browser->calls.clear();

    w.resize(1024, 700);  // 1024 wide, less than 768 high with the caption: class 1
    // The reload comes after the resize, not during it. Class 1 swaps the class page's d for a.
    QTRY_COMPARE(calls(), QStringList{"navigate " + kBase + "mod05a.qx"});
    QCOMPARE(w.screenClass(), 1);
    QCOMPARE(w.screenMetrics().width(), 1024);
    // The view fills the window below the 24-pixel bar.
    QCOMPARE(fake->browser->view->size(), w.size() - QSize(0, 24));
    // The media covers the whole screen size, from the window's corner.
    QCOMPARE(w.avi()->geometry(), QRect(QPoint(0, 0), w.screenMetrics()));

    // An ordinary page is reloaded as it is.
    fake->browser->arrive(kBase + "qx050002.qx", {});
    fake->browser->calls.clear();
    w.resize(1000, 800);
    QTRY_COMPARE(calls(), QStringList{"navigate " + kBase + "qx050002.qx"});
  }

  void maximisedWindowIsClassifiedByTheScreen() {
    frmQX& w = startReader();
    fake->browser->arrive(kBase + "qxa.qx", {});
    fake->browser->calls.clear();
    w.setWindowState(Qt::WindowNoState);
    // The small window reloads qxa: the class has not changed, so neither has the page.
    w.resize(500, 400);
    QTRY_COMPARE(calls(), QStringList{"navigate " + kBase + "qxa.qx"});
    fake->browser->calls.clear();
    // Maximised, the window takes the screen's size, 1280 x 1024, which is class 4, so qxd is
    // loaded.
    w.setWindowState(Qt::WindowMaximized);
    QCOMPARE(w.screenMetrics().width(), 1280);
    QCOMPARE(w.screenMetrics().height(), 1024);
    QCOMPARE(w.screenClass(), 4);
    QTRY_COMPARE(calls(), QStringList{"navigate " + kBase + "qxd.qx"});
  }

  void resizeBeforeTheFirstPageLoadsNothing() {
    fake = std::make_unique<FakePlatform>(home.path());
    frmQX w(fake->platform, courseSetup(*fake));
    w.Form_Load();
    fake->browser->calls.clear();
    w.show();
    w.resize(800, 600);
    // The test waits 400 ms and still sees no call, since there is no page to reload.
    QTest::qWait(400);
    QVERIFY(calls().isEmpty());
  }

  void windowDraggedOffToTheLeftJumpsBack() {
    frmQX& w = startReader();
    w.setWindowState(Qt::WindowNoState);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Far enough left that the window cannot be reached; after the resize it comes back to (100,
    // 100).
    w.move(-300, 50);
    w.resize(900, 700);
    QTRY_COMPARE(w.pos(), QPoint(100, 100));
  }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
