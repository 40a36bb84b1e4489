// The real program as built, through one short session a student has: the first page, a
// search and a page opened from it, the history window and a page opened from there, a page
// turn, and quit; and through the ends of its page display: a renderer killed, and a page
// that puts up one message after another stopped. Built with the sanitizers (preset asan), this is the run that holds
// the windows, the module of engines and the glue between them to AddressSanitizer's and UndefinedBehaviorSanitizer's
// default checks: a fault in them ends the reader, and the test fails.
#include "e2e/harness.h"

#include <QTest>

#include <csignal>

using namespace e2e;

namespace {
QByteArray record(const QByteArray& page) { return '"' + page + "\"\r\n"; }
}  // namespace

class TestE2ESmoke : public CourseTest {
  Q_OBJECT

  // The window whose title matches `pattern`, once it is shown.
  static QString shown(const QString& pattern) { return waitForWindow(pattern, std::chrono::seconds(30)); }
  // Under the sanitizers the program starts several times slower.
  static constexpr std::chrono::seconds kStart{120};
  bool running() { return reader->process().state() == QProcess::Running; }
  // Quit, answered Yes: the program ends itself, and the sanitizers said nothing.
  void quit(const QString& main) {
    sendKeys(main, {QStringLiteral("alt+q")});
    const QString question = shown(QStringLiteral("^Quit Tavrin\\?$"));
    QVERIFY(!question.isEmpty());
    sendKeys(question, {QStringLiteral("alt+y")});
    QVERIFY(ended(reader->process(), 60000));
    QCOMPARE(reader->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(reader->process().exitCode(), 0);
    const QByteArray output = reader->output();
    QVERIFY2(!output.contains("runtime error:"), "UndefinedBehaviorSanitizer reported on the reader");
    QVERIFY2(!output.contains("is not listed in asan.supp"), "AddressSanitizer reported on the reader");
  }

 private slots:

  void aShortSession() {
    reader = std::make_unique<Reader>(server->base());
    // One the sanitizers end at its start (a second copy of a class, say) is not waited for.
    QString main = startOnFirstPage(*reader, kStart);
    QVERIFY(!main.isEmpty());
    const QByteArray start = reader->history();

    // A search, and the first page it finds (the top row of its list).
    sendKeys(main, {QStringLiteral("alt+s")});
    const QString search = shown(QStringLiteral("^Tavrin - Search$"));
    QVERIFY(!search.isEmpty());
    sendKeys(search, {});
    type(QStringLiteral("capacitor"));
    sendKeys(search, {QStringLiteral("Return")});
    E2E_TRY_VERIFY(drawnIn(search, {30, 116, 250, 10}), 60000);  // the list's first row
    click(search, {80, 120}, 2);
    E2E_TRY_VERIFY(reader->history().size() > start.size(), 60000);
    const QByteArray found = reader->history();
    QVERIFY(running());

    // The history window, and the start page opened from it (its first row).
    E2E_TRY_VERIFY(findWindow(QStringLiteral("^Tavrin - Search$")).isEmpty(), 30000);
    main = shown(QStringLiteral("^Tavrin( - Module [0-9]+)?$"));
    QVERIFY(!main.isEmpty());
    sendKeys(main, {QStringLiteral("alt+t")});
    const QString history = shown(QStringLiteral("^Tavrin - History$"));
    QVERIFY(!history.isEmpty());
    E2E_TRY_VERIFY(drawnIn(history, {30, 36, 250, 8}), 60000);
    click(history, {80, 40}, 2);
    E2E_TRY_COMPARE(reader->history(), found + start, 60000);
    QVERIFY(running());

    // A page turn: from the start page to the first page of module 1.
    E2E_TRY_VERIFY(findWindow(QStringLiteral("^Tavrin - History$")).isEmpty(), 30000);
    main = shown(QStringLiteral("^Tavrin$"));
    QVERIFY(!main.isEmpty());
    sendKeys(main, {QStringLiteral("Next")});
    E2E_TRY_COMPARE(reader->history(), found + start + record("qx010001.qx"), 60000);
    QVERIFY(running());

    main = shown(QStringLiteral("^Tavrin - Module 1$"));
    QVERIFY(!main.isEmpty());
    quit(main);
  }

  // Each end of a page renderer takes the page display's parts down in the reader's process:
  // a page that puts up message after message, whose renderer the reader ends itself, and a
  // renderer killed (the page comes back on a new one).
  void theEndsOfThePageDisplay() {
    PagesServer course([](const QString& path) -> QByteArray {
      if (path.endsWith(u"/trap.qx"))
        return "<html><head><title>Trap</title></head><body><p>A trap.</p>"
               "<script>for (var n = 1; ; ++n) alert('Message ' + n);</script>";
      // >> follows a start page's third link.
      return "<html><head><title>Page</title></head><body><p><a href='a.qx'>a</a> <a href='b.qx'>b</a> "
             "<a href='trap.qx'>on</a> <a href='d.qx'>d</a> <a href='e.qx'>e</a> <a href='f.qx'>f</a></p>";
    });
    reader = std::make_unique<Reader>(course.base());
    const QString main = startOnFirstPage(*reader, kStart);
    QVERIFY(!main.isEmpty());
    const qint64 pid = reader->process().processId();

    sendKeys(main, {QStringLiteral("Next")});
    // Each message is put away as soon as it shows, until the reader holds them back.
    E2E_TRY_VERIFY(!findWindow(QStringLiteral("Alert")).isEmpty(), 120000);
    for (QString message; waitUntil([&] { return !(message = findWindow(QStringLiteral("Alert"))).isEmpty(); },
                                    std::chrono::seconds(10));) {
      sendKeys(message, {QStringLiteral("Return")});
      E2E_TRY_VERIFY(findWindow(QStringLiteral("Alert")) != message, 30000);
    }
    const QSize size = windowSize(main);  // a spot near the corner, away from the page's link
    E2E_TRY_VERIFY(pageText(main, {size.width() - 40, size.height() - 40}).contains(u"kept asking"), 120000);
    QVERIFY(running());

    // The contents, and its renderer killed.
    sendKeys(main, {QStringLiteral("alt+c")});
    E2E_TRY_VERIFY(reader->history().count('\n') == 2, 120000);
    QList<qint64> renderers;
    E2E_TRY_VERIFY((renderers = pageRenderers(pid)).size() == 1, 60000);
    const qsizetype asked = course.requests.size();
    ::kill(static_cast<pid_t>(renderers.front()), SIGKILL);
    E2E_TRY_VERIFY(course.requests.size() > asked, 120000);  // the page again, on a new renderer
    E2E_TRY_VERIFY(pageRenderers(pid).size() == 1 && pageRenderers(pid) != renderers, 120000);
    QVERIFY(running());
    quit(main);
  }
};

QTEST_MAIN(TestE2ESmoke)
#include "test_e2e_smoke.moc"
