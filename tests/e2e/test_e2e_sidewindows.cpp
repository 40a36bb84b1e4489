// The real reader's side windows on the served sample course: the index handing a word
// to the search, the history reopening a page, the bar's Back, Esc and the quit question.
#include "e2e/harness.h"
#include "logic/pages/pagenames.h"
#include "logic/search/datafiles.h"

#include <QFile>
#include <QTest>

using namespace e2e;

namespace {
QByteArray record(const QByteArray& page) { return '"' + page + "\"\r\n"; }
QByteArray startPage() {
  const QSize screen = screenPixels();
  return pages::startPage(pages::classify(screen.width(), screen.height())).toLatin1();
}
// The side windows that take the main window's place, one at a time.
const QStringList kInPlaceOfTheMain = {QStringLiteral("Tavrin - Search"), QStringLiteral("Tavrin - Index"),
                                       QStringLiteral("Tavrin - History"), QStringLiteral("Tavrin - My course")};
// Waits for the only window titled exactly `title`, and for the other side windows to be gone
// (and the main window, when `title` is a side window's); "" (with the wait said) when not so.
QString onlyWindow(const QString& title) {
  const QString found = waitForWindow(QLatin1Char('^') + title + QLatin1Char('$'));
  if (found.isEmpty()) return {};
  const bool alone = waitUntil(
      [&] {
        const QStringList titles = windowTitles();
        for (const QString& other : kInPlaceOfTheMain)
          if (other != title && titles.contains(other)) return false;
        return !kInPlaceOfTheMain.contains(title) || !titles.contains(QStringLiteral("Tavrin"));
      },
      std::chrono::seconds(10), QStringLiteral("%1 alone on the screen").arg(title));
  return alone ? found : QString();
}
}  // namespace

class TestE2ESideWindows : public CourseTest {
  Q_OBJECT

 private slots:
  // Search, then Index from the search window, a word typed and double-clicked: the search
  // window comes back with the word's pages, and the first of them opens.
  void indexHandsAWordToTheSearch() {
    Reader reader(server->base());
    const QString main = startOnFirstPage(reader);
    QVERIFY(!main.isEmpty());
    const QByteArray before = reader.history();
    sendKeys(main, {QStringLiteral("alt+s")});
    sendKeys(onlyWindow(QStringLiteral("Tavrin - Search")), {QStringLiteral("alt+i")});
    const QString index = onlyWindow(QStringLiteral("Tavrin - Index"));
    QVERIFY(!index.isEmpty());
    QVERIFY(!windowTitles().contains(QStringLiteral("Tavrin - Search")));
    sendKeys(index, {});
    type(QStringLiteral("capacitor"));
    QTest::qWait(500);
    click(index, {80, 120}, 2);  // the first word of the list
    const QString search = onlyWindow(QStringLiteral("Tavrin - Search"));
    QVERIFY(!search.isEmpty());
    QTest::qWait(1500);
    click(search, {80, 120}, 2);  // the first page found
    E2E_TRY_VERIFY(reader.history().size() > before.size(), 20000);
    QVERIFY(!windowTitles().contains(QStringLiteral("Tavrin - Search")));
  }

  // A few pages visited, the history opened: its first item is the start page, and it opens
  // in the main window, recorded once more. Back in the history window steps the main
  // browser back.
  void historyReopensAPageAndBackStepsTheMainBrowser() {
    Reader reader(server->base());
    const QString main = startOnFirstPage(reader);
    QVERIFY(!main.isEmpty());
    const QByteArray start = record(startPage());
    QCOMPARE(reader.history(), start);
    sendKeys(main, {QStringLiteral("Next")});
    E2E_TRY_COMPARE(reader.history(), start + record("qx010001.qx"), 20000);
    QTest::qWait(1000);
    sendKeys(findWindow(QStringLiteral("^Tavrin - Module 1$")), {QStringLiteral("Next")});
    const QByteArray visited = start + record("qx010001.qx") + record("qx010002.qx");
    E2E_TRY_COMPARE(reader.history(), visited, 20000);

    sendKeys(findWindow(QStringLiteral("^Tavrin - Module 1$")), {QStringLiteral("alt+t")});
    QString history = onlyWindow(QStringLiteral("Tavrin - History"));
    QVERIFY(!history.isEmpty());
    click(history, {80, 40}, 2);  // the first item: the start page
    E2E_TRY_COMPARE(reader.history(), visited + start, 20000);
    E2E_TRY_VERIFY(!windowTitles().contains(QStringLiteral("Tavrin - History")), 10000);

    // The history again, now with the start page twice; Back from there is the main
    // browser's Back: from the history trigger page to the start page.
    sendKeys(onlyWindow(QStringLiteral("Tavrin")), {QStringLiteral("alt+t")});
    history = onlyWindow(QStringLiteral("Tavrin - History"));
    sendKeys(history, {QStringLiteral("alt+b")});
    QVERIFY(!onlyWindow(QStringLiteral("Tavrin")).isEmpty());
    E2E_TRY_COMPARE(reader.history(), visited + start + start, 20000);
  }

  // Esc from the search brings the main window back on the page read before it, titled by
  // it again, and records nothing: the trigger page that opened the search is stepped back over.
  void escapeFromTheSearchShowsThePageReadBefore() {
    Reader reader(server->base());
    const QString main = startOnFirstPage(reader);
    QVERIFY(!main.isEmpty());
    const QByteArray start = record(startPage());
    QCOMPARE(reader.history(), start);
    sendKeys(main, {QStringLiteral("Next")});
    const QByteArray read = start + record("qx010001.qx");
    E2E_TRY_COMPARE(reader.history(), read, 20000);
    sendKeys(waitForWindow(QStringLiteral("^Tavrin - Module 1$")), {QStringLiteral("alt+s")});
    const QString search = onlyWindow(QStringLiteral("Tavrin - Search"));
    QVERIFY(!search.isEmpty());
    sendKeys(search, {QStringLiteral("Escape")});
    QVERIFY(!onlyWindow(QStringLiteral("Tavrin - Module 1")).isEmpty());
    QCOMPARE(reader.history(), read);
  }

  void quitFromASideWindow() {
    Reader reader(server->base());
    const QString main = startOnFirstPage(reader);
    QVERIFY(!main.isEmpty());
    sendKeys(main, {QStringLiteral("alt+t")});
    const QString history = onlyWindow(QStringLiteral("Tavrin - History"));
    sendKeys(history, {QStringLiteral("alt+q")});
    E2E_TRY_VERIFY(windowTitles().contains(QStringLiteral("Quit Tavrin?")), 10000);
    sendKeys(findWindow(QStringLiteral("^Quit Tavrin\\?$")), {QStringLiteral("alt+n")});
    E2E_TRY_VERIFY(!windowTitles().contains(QStringLiteral("Quit Tavrin?")), 10000);
    QVERIFY(windowTitles().contains(QStringLiteral("Tavrin - History")));
    QCOMPARE(reader.process().state(), QProcess::Running);

    sendKeys(history, {QStringLiteral("alt+q")});
    E2E_TRY_VERIFY(windowTitles().contains(QStringLiteral("Quit Tavrin?")), 10000);
    sendKeys(findWindow(QStringLiteral("^Quit Tavrin\\?$")), {QStringLiteral("alt+y")});
    QVERIFY(ended(reader.process(), 10000));
    QCOMPARE(reader.process().exitCode(), 0);
    QVERIFY(!QFile::exists(reader.userDir() + QStringLiteral("history.qx")));
  }
};

QTEST_MAIN(TestE2ESideWindows)
#include "test_e2e_sidewindows.moc"
