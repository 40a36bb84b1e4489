// The real reader keeps a student's place, bookmarks and progress over runs, driven by keys on
// the served sample course: the place survives a kill and is resumed where it was scrolled to;
// bookmarks with a note go out to a file and come back in; the pages read of a module are
// counted and its first page not yet read opens from the "My course" window; forgetting is
// honoured, and a bookmark that cannot be saved is said so.
#include "e2e/harness.h"
#include "logic/search/datafiles.h"
#include "logic/text/codepage.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

using namespace e2e;

namespace {

QByteArray record(const QByteArray& page) { return '"' + page + "\"\r\n"; }

// The screen below the window's title, command bar and the strips above the page, once it has
// stopped changing.
QImage settledPage() {
  const QSize screen = screenPixels();
  return settledScreen({0, 120, screen.width(), screen.height() - 160});
}

// The catalogue's pages of module `module`, in its order.
QStringList modulePages(int module) {
  QStringList pages;
  const QByteArray prefix = QStringLiteral("qx%1").arg(module, 2, 10, QLatin1Char('0')).toLatin1();
  for (const QByteArray& line : readFile(buildDir() + QStringLiteral("/files.qx")).split('\n')) {
    const QList<QByteArray> fields = line.trimmed().split('\t');
    if (fields.size() >= 2 && fields[1].startsWith(prefix)) pages << QString::fromLatin1(fields[1]);
  }
  return pages;
}

}  // namespace

class TestE2EMyCourse : public CourseTest {
  Q_OBJECT

  static QString userFile(Reader& reader, const char* name) { return reader.userDir() + QString::fromLatin1(name); }

 private slots:
  // A module page scrolled down, the reader killed: started again, it offers the page, and Alt+R
  // opens it (recorded) where it was.
  void thePlaceSurvivesAKillAndIsResumed() {
    Reader reader(server->base());
    // Drawn large, the pages are long enough to scroll.
    QVERIFY(reader.writeSettings("[view]\nzoom=2\n"));
    const QString first = startOnFirstPage(reader);
    QVERIFY(!first.isEmpty());
    sendKeys(first, {QStringLiteral("Next")});
    E2E_TRY_VERIFY(reader.history().endsWith(record("qx010001.qx")), 20000);
    E2E_TRY_VERIFY(!findWindow(QStringLiteral("^Tavrin - Module 1$")).isEmpty(), 20000);
    settledPage();
    sendKeys(findWindow(QStringLiteral("^Tavrin - Module 1$")), {QStringLiteral("space")});
    // Written within about a second of the scrolling.
    const QRegularExpression scrolledPlace(QStringLiteral("qx010001\\.qx\\t[1-9]"));
    E2E_TRY_VERIFY(scrolledPlace.match(QString::fromUtf8(readFile(userFile(reader, "place.txt")))).hasMatch(), 20000);
    const QImage scrolled = settledPage();
    reader.process().kill();
    QVERIFY(ended(reader.process(), 10000));

    const QString main = startOnFirstPage(reader);
    QVERIFY(!main.isEmpty());
    settledPage();
    sendKeys(main, {QStringLiteral("alt+r")});
    E2E_TRY_VERIFY(reader.history().endsWith(record("qx010001.qx")), 20000);
    const QImage resumed = settledPage();
    QVERIFY2(pixelsThatDiffer(scrolled, resumed) < 0.02,
             qPrintable(
                 QStringLiteral("the page is not where it was: %1 differs").arg(pixelsThatDiffer(scrolled, resumed))));
    reader.process().kill();
  }

  // Two pages bookmarked, a note added with F2, exported, both deleted, imported: both are back,
  // with the note.
  void bookmarksGoOutAndComeBackWithTheirNote() {
    Reader reader(server->base());
    reader.setEnvironment(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavrin.reading.debug=true"));
    const QString main = startOnFirstPage(reader);
    QVERIFY(!main.isEmpty());
    sendKeys(main, {QStringLiteral("Next")});
    E2E_TRY_VERIFY(reader.history().endsWith(record("qx010001.qx")), 20000);
    const QString module1 = waitForWindow(QStringLiteral("^Tavrin - Module 1$"));
    // The module's first page leads on to its class page: a key before that is on show turns
    // the page that is going.
    E2E_TRY_VERIFY(reader.output().contains("page shown: mod01"), 20000);
    sendKeys(module1, {QStringLiteral("ctrl+d"), QStringLiteral("Next")});
    E2E_TRY_VERIFY(reader.history().endsWith(record("qx010002.qx")), 20000);
    QTest::qWait(500);
    sendKeys(module1, {QStringLiteral("ctrl+d"), QStringLiteral("ctrl+b")});
    const QString course = waitForWindow(QStringLiteral("^Tavrin - My course$"));
    QVERIFY(!course.isEmpty());
    E2E_TRY_COMPARE(activeWindowTitle(), QStringLiteral("Tavrin - My course"), 20000);

    sendKeys(course, {QStringLiteral("F2")});
    type(QStringLiteral("Kirchhoff first"));
    sendKeys(course, {QStringLiteral("Return")});
    E2E_TRY_VERIFY(readFile(userFile(reader, "bookmarks.txt")).contains("Kirchhoff first"), 20000);

    const QString exported = reader.userDir() + QStringLiteral("exported.txt");
    sendKeys(course, {QStringLiteral("alt+x")});
    E2E_TRY_COMPARE(activeWindowTitle(), QStringLiteral("Export the bookmarks"), 20000);
    sendKeys(findWindow(QStringLiteral("^Export the bookmarks$")), {QStringLiteral("ctrl+a")});
    type(exported);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    // The student's words go out isolated, as the windows show them.
    E2E_TRY_VERIFY(readFile(exported).contains(u"Note: \u2068Kirchhoff first\u2069"_qs.toUtf8()), 20000);
    E2E_TRY_VERIFY(windowTitles().contains(QStringLiteral("Tavrin")), 20000);  // "2 bookmarks written"
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    E2E_TRY_COMPARE(activeWindowTitle(), QStringLiteral("Tavrin - My course"), 20000);

    sendKeys(course, {QStringLiteral("Delete"), QStringLiteral("Delete")});
    E2E_TRY_VERIFY(!readFile(userFile(reader, "bookmarks.txt")).contains("qx01"), 20000);

    sendKeys(course, {QStringLiteral("alt+m")});
    E2E_TRY_COMPARE(activeWindowTitle(), QStringLiteral("Import bookmarks"), 20000);
    type(exported);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const auto imported = [&] {
      const QByteArray kept = readFile(userFile(reader, "bookmarks.txt"));
      return kept.contains("qx010001.qx") && kept.contains("qx010002.qx") && kept.contains("Kirchhoff first");
    };
    E2E_TRY_VERIFY(imported(), 20000);
    reader.process().kill();
  }

  // Forgotten in My course, the place is offered no more: not back in the main window (Alt+R
  // opens nothing), nor at the next start. A bookmark whose file cannot be written is said not
  // to be kept.
  void forgettingIsHonouredAndABookmarkNotKeptIsSaidSo() {
    Reader reader(server->base());
    reader.setEnvironment(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavrin.reading.debug=true"));
    QVERIFY(QDir().mkpath(reader.userDir()));
    QVERIFY(writeFile(userFile(reader, "place.txt"), "tavrin place 1\nqx010002.qx\t0\t0\t\n"));
    const QString main = startOnFirstPage(reader);
    QVERIFY(!main.isEmpty());
    E2E_TRY_VERIFY(reader.output().contains("offered the place: qx010002.qx"), 20000);
    sendKeys(main, {QStringLiteral("ctrl+b")});
    const QString course = waitForWindow(QStringLiteral("^Tavrin - My course$"));
    E2E_TRY_COMPARE(activeWindowTitle(), QStringLiteral("Tavrin - My course"), 20000);
    sendKeys(course, {QStringLiteral("alt+f")});
    E2E_TRY_VERIFY(activeWindowTitle() == QStringLiteral("Tavrin"), 20000);  // the question
    xdotool({QStringLiteral("key"), QStringLiteral("alt+y")});
    E2E_TRY_VERIFY(reader.output().contains("withdrew the place offered"), 20000);
    E2E_TRY_COMPARE(readFile(userFile(reader, "place.txt")), QByteArray("tavrin place 1\n"), 20000);
    E2E_TRY_COMPARE(activeWindowTitle(), QStringLiteral("Tavrin - My course"), 20000);
    sendKeys(course, {QStringLiteral("Escape")});
    E2E_TRY_VERIFY(activeWindowTitle() != QStringLiteral("Tavrin - My course"), 20000);
    ::kill(pid_t(reader.process().processId()), SIGTERM);
    QVERIFY(ended(reader.process(), 10000));

    // The next start offers nothing: the offer would come with the first page shown.
    const qsizetype said = reader.output().size();
    const QString again = startOnFirstPage(reader);
    QVERIFY(!again.isEmpty());
    E2E_TRY_VERIFY(reader.output().mid(said).contains("page shown: "), 20000);
    QVERIFY(!reader.output().mid(said).contains("offered the place"));
    // Alt+R, then >>: the next page recorded is the one >> leads to, and nothing before it.
    const QByteArray before = reader.history();
    sendKeys(again, {QStringLiteral("alt+r"), QStringLiteral("Next")});
    E2E_TRY_VERIFY(reader.history().size() > before.size(), 20000);
    QCOMPARE(reader.history().mid(before.size()), record("qx010001.qx"));

    // The bookmarks' file cannot be written where a folder stands in its place.
    QVERIFY(QDir().mkpath(userFile(reader, "bookmarks.txt")));
    E2E_TRY_VERIFY(reader.output().mid(said).contains("page shown: mod01"), 20000);
    sendKeys(waitForWindow(QStringLiteral("^Tavrin - Module 1$")), {QStringLiteral("ctrl+d")});
    E2E_TRY_VERIFY(reader.output().contains("told the student: Not saved: "), 20000);
    QVERIFY(!reader.output().contains("told the student: Bookmarked"));
    reader.process().kill();
  }

  // Five pages of module 3 read: they count as read, and Enter on the module opens its first
  // page not yet read.
  void aModuleOpensAtItsFirstPageNotYetRead() {
    const QStringList module3 = modulePages(3);
    QVERIFY(module3.size() > 6);
    Reader reader(server->base());
    const QString main = startOnFirstPage(reader);
    QVERIFY(!main.isEmpty());
    // Module 3 from the window: nothing read yet, so its first page.
    sendKeys(main, {QStringLiteral("ctrl+b")});
    QString course = waitForWindow(QStringLiteral("^Tavrin - My course$"));
    E2E_TRY_COMPARE(activeWindowTitle(), QStringLiteral("Tavrin - My course"), 20000);
    sendKeys(course,
             {QStringLiteral("alt+g"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    E2E_TRY_VERIFY(reader.history().endsWith(record(module3[0].toLatin1())), 20000);
    const QString module = waitForWindow(QStringLiteral("^Tavrin - Module 3$"));
    // Each page is on show (counted as read) before the next is asked for.
    const auto read = [&](int i) {
      return readFile(userFile(reader, "pagesread.txt")).contains(module3[i].toLatin1());
    };
    E2E_TRY_VERIFY(read(0), 20000);
    for (int i = 1; i < 5; ++i) {
      sendKeys(module, {QStringLiteral("Next")});
      E2E_TRY_VERIFY(reader.history().endsWith(record(module3[i].toLatin1())), 20000);
      E2E_TRY_VERIFY(read(i), 20000);
    }
    QCOMPARE(readFile(userFile(reader, "pagesread.txt")).count("qx03"), 5);

    sendKeys(module, {QStringLiteral("ctrl+b")});
    course = waitForWindow(QStringLiteral("^Tavrin - My course$"));
    E2E_TRY_COMPARE(activeWindowTitle(), QStringLiteral("Tavrin - My course"), 20000);
    sendKeys(course,
             {QStringLiteral("alt+g"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    E2E_TRY_VERIFY(reader.history().endsWith(record(module3[5].toLatin1())), 20000);
    reader.process().kill();
  }

  // SIGTERM during page turns and bookmark toggles, at several moments: the reader ends its own
  // way, and every bookmark it said it kept is in the file, its place the last page it recorded.
  void anEndSignalLosesNothingShownAsDone() {
    for (const int delay : {0, 60, 400}) {
      Reader reader(server->base());
      reader.setEnvironment(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavrin.reading.debug=true"));
      const QString main = startOnFirstPage(reader);
      QVERIFY(!main.isEmpty());
      // Into module 1: its first page leads on to its class page, which has to be on show
      // before a key turns it.
      sendKeys(main, {QStringLiteral("Next")});
      E2E_TRY_VERIFY(reader.output().contains("page shown: mod01"), 20000);
      for (int turn = 1; turn <= 3; ++turn) {
        const int recorded = reader.history().count('\n');
        sendKeys(main, {QStringLiteral("Next")});
        E2E_TRY_VERIFY(reader.history().count('\n') > recorded, 20000);
        sendKeys(main, {QStringLiteral("ctrl+d")});
      }
      QTest::qWait(delay);
      ::kill(pid_t(reader.process().processId()), SIGTERM);
      QVERIFY(ended(reader.process(), 10000));
      QCOMPARE(reader.process().exitStatus(), QProcess::NormalExit);
      QCOMPARE(reader.process().exitCode(), 0);

      const QByteArray said = reader.output();
      const int toldKept = int(said.count("told the student: Bookmarked:"));
      QCOMPARE(said.count("told the student: Not"), 0);
      const QByteArray bookmarks = readFile(userFile(reader, "bookmarks.txt"));
      const int kept = bookmarks.isEmpty() ? 0 : int(bookmarks.count('\n')) - 1;
      QVERIFY2(kept >= toldKept && kept <= 3, qPrintable(QStringLiteral("%1 told, %2 kept").arg(toldKept).arg(kept)));
      // The place is the last page the history recorded.
      const QList<QByteArray> pages = reader.history().trimmed().split('\n');
      const QByteArray last = pages.last().trimmed().replace('"', "");
      QVERIFY2(readFile(userFile(reader, "place.txt")).contains("\n" + last + '\t'), last.constData());
    }
  }
};

QTEST_MAIN(TestE2EMyCourse)
#include "test_e2e_mycourse.moc"
