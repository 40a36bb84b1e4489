// The real reader on the served sample course, driven by its keys.
#include "e2e/harness.h"
#include "logic/pages/pagenames.h"
#include "logic/search/datafiles.h"
#include "logic/search/searchengine.h"
#include "logic/text/codepage.h"
#include "support/files.h"

#include <QFile>
#include <QTest>

using namespace e2e;

class TestE2EReader : public CourseTest {
  Q_OBJECT

 private slots:
  void firstPageIsTheStartPageOfTheScreenClass() {
    const QSize screen = screenPixels();
    const int cls = pages::classify(screen.width(), screen.height());
    Reader reader(server->base());
    const QString window = startOnFirstPage(reader);
    QVERIFY(!window.isEmpty());
    const QByteArray record = '"' + pages::startPage(cls).toLatin1() + "\"\r\n";
    QCOMPARE(reader.history(), record);
    // The page was chosen for the whole screen, and the window is up maximised to show it.
    E2E_TRY_VERIFY(isMaximised(window), 5000);

    // Page Down follows the start page's "next" link: the entry page of module 1, which
    // leads on to the class page and is recorded under its own name.
    sendKeys(window, {QStringLiteral("Next")});
    E2E_TRY_VERIFY(windowTitles().contains(QStringLiteral("Tavrin - Module 1")), 20000);
    E2E_TRY_COMPARE(reader.history(), record + "\"qx010001.qx\"\r\n", 10000);
    const QString classPage = QStringLiteral("/qx_cbt/qx2/mod01%1.qx").arg(*pages::classLetter(cls));
    E2E_TRY_VERIFY(server->requests().contains(classPage), 10000);
    QTest::qWait(1000);  // the class page has arrived: it is not recorded
    QCOMPARE(reader.history(), record + "\"qx010001.qx\"\r\n");
  }

  void keysTurnThePagesAndBackStepsOverTheEntryPage() {
    const QSize screen = screenPixels();
    const QByteArray start =
        '"' + pages::startPage(pages::classify(screen.width(), screen.height())).toLatin1() + "\"\r\n";
    Reader reader(server->base());
    const QString window = startOnFirstPage(reader);
    QVERIFY(!window.isEmpty());
    QCOMPARE(reader.history(), start);
    // Give the page itself the keyboard: the keys must still turn pages, not scroll.
    click(window, {900, 700});
    QByteArray expected = start;
    auto record = [](const char* page) { return '"' + QByteArray(page) + "\"\r\n"; };
    const struct {
      const char* key;
      QByteArray recorded;  // empty when the page reached is not recorded
      const char* title;
    } steps[] = {
        {"Next", record("qx010001.qx"), "Tavrin - Module 1"},  // sent on to the class page
        {"Next", record("qx010002.qx"), "Tavrin - Module 1"},
        {"alt+period", record("qx010003.qx"), "Tavrin - Module 1"},
        {"Prior", record("qx010002.qx"), "Tavrin - Module 1"},
        {"alt+b", record("qx010003.qx"), "Tavrin - Module 1"},
        {"alt+b", record("qx010002.qx"), "Tavrin - Module 1"},
        {"alt+b", {}, "Tavrin - Module 1"},  // the class page
        {"alt+b", start, "Tavrin"},          // over the entry page, back to the start page
    };
    for (const auto& step : steps) {
      sendKeys(window, {QString::fromLatin1(step.key)});
      expected += step.recorded;
      E2E_TRY_VERIFY(windowTitles().contains(QString::fromLatin1(step.title)), 15000);
      E2E_TRY_COMPARE(reader.history(), expected, 15000);
      QTest::qWait(700);  // a class page that follows has arrived before the next key
    }
    QCOMPARE(reader.history(), expected);
  }

  void searchFindsAPageAndOpensItInTheMainWindow() {
    // What the first result must be, from the same data files the reader loads.
    const auto pages = search::PageTable::read(readFile(buildDir() + "/files.qx"));
    const auto words = search::WordTable::read(readFile(buildDir() + "/words.qx"));
    std::vector<int> found;
    QVERIFY(search::SearchEngine(pages, words).search(u"capacitor", found));
    QVERIFY(found.size() > 1);
    const QByteArray firstPage = pages.file(found.front()).toByteArray();

    Reader reader(server->base());
    const QString main = startOnFirstPage(reader);
    QVERIFY(!main.isEmpty());
    const QByteArray before = reader.history();

    sendKeys(main, {QStringLiteral("alt+s")});
    E2E_TRY_VERIFY(!findWindow(QStringLiteral("^Tavrin - Search$")).isEmpty(), 20000);
    E2E_TRY_VERIFY(!windowTitles().contains(QStringLiteral("Tavrin")), 5000);  // one window at a time
    const QString searchWindow = findWindow(QStringLiteral("^Tavrin - Search$"));
    sendKeys(searchWindow, {});
    type(QStringLiteral("capacitor"));
    sendKeys(searchWindow, {QStringLiteral("Return")});
    QTest::qWait(500);
    // Double-click the first row of the list (its top-left is at 24, 112 in the window).
    click(searchWindow, {80, 120}, 2);

    E2E_TRY_COMPARE(reader.history(), before + '"' + firstPage + "\"\r\n", 20000);
    const auto module = pages::moduleOf(QString::fromLatin1(firstPage));
    const QString title = module ? QStringLiteral("Tavrin - Module %1").arg(*module) : QStringLiteral("Tavrin");
    E2E_TRY_VERIFY(windowTitles().contains(title), 10000);
    E2E_TRY_VERIFY(!windowTitles().contains(QStringLiteral("Tavrin - Search")), 5000);
    // The main window coming back is no resize: the page is not loaded (and recorded) again.
    QTest::qWait(1500);
    QCOMPARE(reader.history(), before + '"' + firstPage + "\"\r\n");
  }

  void quitAsksThenEndsWithNothingLeftBehind() {
    Reader reader(server->base());
    const QString window = startOnFirstPage(reader);
    QVERIFY(!window.isEmpty());
    const QString pid = QString::number(reader.process().processId());

    sendKeys(window, {QStringLiteral("alt+q")});
    E2E_TRY_VERIFY(windowTitles().contains(QStringLiteral("Quit Tavrin?")), 10000);
    // The question's outer corner, frame and all, is 100 and 80 pixels from the window's.
    const QString question = findWindow(QStringLiteral("^Quit Tavrin\\?$"));
    E2E_TRY_COMPARE(outerRect(question).topLeft() - outerRect(window).topLeft(), QPoint(100, 80), 5000);
    sendKeys(question, {QStringLiteral("alt+n")});
    E2E_TRY_VERIFY(!windowTitles().contains(QStringLiteral("Quit Tavrin?")), 10000);
    QTest::qWait(500);
    QCOMPARE(reader.process().state(), QProcess::Running);
    QVERIFY(!reader.history().isEmpty());

    // The browser's helper processes, which must not outlive the reader.
    QProcess children;
    children.start(QStringLiteral("pgrep"), {QStringLiteral("-P"), pid});
    children.waitForFinished();
    const QStringList helpers = QString::fromLatin1(children.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!helpers.isEmpty());

    sendKeys(window, {QStringLiteral("alt+q")});
    E2E_TRY_VERIFY(windowTitles().contains(QStringLiteral("Quit Tavrin?")), 10000);
    sendKeys(findWindow(QStringLiteral("^Quit Tavrin\\?$")), {QStringLiteral("alt+y")});
    QVERIFY(ended(reader.process(), 10000));
    QCOMPARE(reader.process().exitCode(), 0);
    QVERIFY(!QFile::exists(reader.userDir() + QStringLiteral("history.qx")));
    for (const QString& helper : helpers) E2E_TRY_VERIFY(!QFile::exists(QStringLiteral("/proc/") + helper), 10000);
  }

  void secondCopyEndsAtOnceAndLeavesTheReaderAlone() {
    Reader reader(server->base());
    QVERIFY(!startOnFirstPage(reader).isEmpty());
    const QByteArray history = reader.history();

    QProcess second;
    second.setProcessEnvironment(reader.environment());
    second.start(buildDir() + QStringLiteral("/tavrin"));
    QVERIFY2(second.waitForStarted(5000), qPrintable(second.errorString()));
    QVERIFY(ended(second, 20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(windowTitles().count(QStringLiteral("Tavrin")), 1);
    QCOMPARE(reader.history(), history);
    QCOMPARE(reader.process().state(), QProcess::Running);
  }
};

QTEST_MAIN(TestE2EReader)
#include "test_e2e_reader.moc"
