#pragma once
// The real program against the sample course: a loopback course server, reader
// processes with their own folders, and the X windows they show.
#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

namespace e2e {

// The one wait of the tests: looks at `condition` until it holds or `timeout` has gone by on
// the clock, however long each look takes (a screenshot takes a third of a second), handling
// events meanwhile. True when it held. A wait that must succeed names what it awaited in
// `what`: on a timeout that is said, the screen is saved (the path is printed) and the output
// of every reader still running is shown. Without `what` it says nothing, for a wait whose
// end is no failure (until no more messages come). The tests wait through the E2E_TRY_
// macros below.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout, const QString& what = {});

// Folder of the built program (holds tavrin, files.qx, words.qx and course/).
QString buildDir();

// The sample course on loopback: served by course/serve.py, or by the Debian nginx with the
// shipped dist/web/nginx-tavrin.conf when TAVRIN_E2E_SERVER is "nginx".
class CourseServer {
 public:
  // On a free port, or on `port` (a server started again where the last one was).
  explicit CourseServer(quint16 port = 0);
  ~CourseServer();
  QString base() const { return base_; }  // ends in "qx2/"
  quint16 port() const;
  // Paths of the requests served so far, oldest first ("/qx_cbt/qx2/qxa.qx").
  QStringList requests();

 private:
  bool startNginx(quint16 port);

  QProcess process_;
  QString base_;
  QTemporaryDir nginxDir_;  // its configuration and logs
  QString accessLog_;       // where nginx logs the requests
  QStringList requests_;
  QByteArray pendingLog_;
};

// A course server on loopback with pages of its own: `page(path)` is the body of each, sent
// as HTML.
class PagesServer {
 public:
  explicit PagesServer(std::function<QByteArray(const QString& path)> page);
  QString base() const;  // ends in "qx2/"
  QStringList requests;  // paths asked for, oldest first

 private:
  std::function<QByteArray(const QString&)> page_;
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> heads_;
};

class Reader {
 public:
  explicit Reader(const QString& courseBase);
  ~Reader();

  // Starts a copy of the program sharing this reader's folders; false (with the reason said)
  // when it did not start.
  [[nodiscard]] bool start(const QStringList& arguments = {});
  QProcess& process() { return process_; }
  QString userDir() const;
  QString configDir() const;     // XDG_CONFIG_HOME of its copies
  QString settingsFile() const;  // the settings its copies keep (the zoom)
  // Puts the settings file in place before a copy starts; false when it cannot be written.
  bool writeSettings(const QByteArray& ini);
  QByteArray history() const;  // the bytes of history.qx ("" when there is none)
  QProcessEnvironment environment() const { return env_; }
  // For copies started afterwards.
  void setEnvironment(const QString& name, const QString& value) { env_.insert(name, value); }
  // What the running copy has written to stdout and stderr so far.
  QByteArray output();
  // Shows what the copy wrote since it was last shown, when the running test has failed:
  // for a test's cleanup(), so that a failure comes with the reader's side of it.
  void showOutputIfFailed();
  // Shows what every reader still running wrote since it was last shown.
  static void showAllOutputs(const char* why);

 private:
  QTemporaryDir home_;
  QProcessEnvironment env_;
  QProcess process_;
  QByteArray output_;    // stdout and stderr of the copy, shown when the test fails
  qsizetype shown_ = 0;  // how much of it has been shown
  void show(const char* why);
};

// A test class whose tests run over the sample course: one server for all of them, started
// before the first and stopped after the last. A class with more to set up declares its own
// initTestCase and calls startCourse() first. A class whose tests share one reader keeps it in
// `reader`: a failure comes with its output, and it ends before the server.
class CourseTest : public QObject {
  Q_OBJECT
 protected:
  std::unique_ptr<CourseServer> server;
  std::unique_ptr<Reader> reader;
  void startCourse();

 private slots:
  void initTestCase() { startCourse(); }
  void cleanup() {
    if (reader) reader->showOutputIfFailed();
  }
  void cleanupTestCase() {
    reader.reset();
    server.reset();
  }
};

// Starts the reader and waits until it is on its first page: the start page of the screen's
// class recorded after what its history held, and the window titled by it on the X server
// (the title comes a moment after the record). That window, or "" when either did not come
// within `timeout` or the reader ended first (the reason is said).
QString startOnFirstPage(Reader& reader, std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Runs xdotool with `arguments` and gives what it wrote; "" when it did not end within 10 s.
// Every tool the harness runs ends the test at once, with its name, when it is not there.
QString xdotool(const QStringList& arguments);

// The name prefix of the shared blocks of the readers this test starts.
QString blockPrefix();

// X window id of the window that has the keyboard (the active one under a window manager).
QString activeWindow();
// Titles of the visible top-level windows of the display.
QStringList windowTitles();
// X window id of the first visible window whose title matches the pattern.
QString findWindow(const QString& titleRegex);
// The same, waited for by the clock; "" (with the wait said) when none came. The reader's
// window takes its title "Tavrin" as its first page arrives, and the title reaches the X server
// a moment after the page is in the history log: after waiting for the log, wait for the window
// too (startOnFirstPage does).
QString waitForWindow(const QString& titleRegex, std::chrono::milliseconds timeout = std::chrono::seconds(20));
// Whether the window manager shows that window maximised both ways.
bool isMaximised(const QString& window);
// Sends keys (xdotool names, e.g. "Next", "alt+period") to that window after focusing it.
void sendKeys(const QString& window, const QStringList& keys);
// The screen's size in pixels.
QSize screenPixels();
// Size of the window's client area.
QSize windowSize(const QString& window);
QString activeWindowTitle();
// X window id of the first visible window of process `pid`.
QString windowOf(qint64 pid);
// Clicks the left button `times` times at `at` in the window.
void click(const QString& window, QPoint at, int times = 1);
// True once the process has ended, waiting at most `ms` for it (whether or not it had
// ended before the call).
bool ended(QProcess& process, int ms);
// Moves the mouse pointer to `at` on the screen.
void movePointer(QPoint at);
// The window's name (WM_NAME) and its outer rectangle on the screen, frame included.
QString windowName(const QString& window);
QRect outerRect(const QString& window);
// What the window shows, as the screen has it.
QImage windowImage(const QString& window);
// The first window of process `pid` to come on screen (within `timeout`), and what it showed
// from the moment it came: taken again and again, a few milliseconds apart, for `span`, on a
// connection of the harness's own (a tool started for each look would miss the first
// frames). A picture is kept only when it differs from the one before.
struct Frame {
  qint64 ms;  // since the window came on screen
  QImage image;
};
struct WindowFrames {
  QString window;  // "" when none came
  QList<Frame> frames;
};
WindowFrames framesFromMap(qint64 pid, std::chrono::milliseconds span, std::chrono::milliseconds timeout);
// Whether the window shows more than one flat colour in `area` (of its own coordinates):
// text or a picture has been drawn there.
bool drawnIn(const QString& window, const QRect& area);
// The share of pixels in which two pictures of the same size differ; 1 for pictures of other
// sizes or none.
double pixelsThatDiffer(const QImage& a, const QImage& b);
// Types text into whatever has the keyboard.
void type(const QString& text);
// The screen, or the part of it in `area`; a null image when it could not be taken.
QImage screenshot(const QRect& area = {});
// The part of the screen in `area` once it has stopped changing: two looks `pause` apart alike,
// or the last look when `timeout` has gone by on the clock.
QImage settledScreen(const QRect& area, std::chrono::milliseconds pause = std::chrono::milliseconds(300),
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
// The text of the page on show in the window's browser, as a user would copy it: a click
// at `at` (a spot of the page without a link), select all, copy.
QString pageText(const QString& window, QPoint at);
// Process ids of the page renderers of the program with process id `pid`: the children of
// its browser engine's zygote processes.
QList<qint64> pageRenderers(qint64 pid);

}  // namespace e2e

// Waits of the tests, by the clock (Qt 6.4's QTRY_ macros count the steps of their loop, so a
// slow look makes them wait many times longer than they say, past QtTest's watchdog, which
// then ends the test without a word of the reader's). A timeout fails the test, naming what
// was awaited; E2E_TRY_VERIFY2 adds `message`, taken when it failed; E2E_TRY_COMPARE shows
// both values.
#define E2E_TRY_VERIFY2(expr, message, ms)                                                                         \
  do {                                                                                                             \
    if (!::e2e::waitUntil([&]() -> bool { return (expr); }, std::chrono::milliseconds(ms), QStringLiteral(#expr))) \
      QFAIL(qPrintable(QStringLiteral("waited " #ms " ms for: " #expr "; ") + QString(message)));                  \
  } while (false)
#define E2E_TRY_VERIFY(expr, ms)                                                                                   \
  do {                                                                                                             \
    if (!::e2e::waitUntil([&]() -> bool { return (expr); }, std::chrono::milliseconds(ms), QStringLiteral(#expr))) \
      QFAIL("waited " #ms " ms for: " #expr);                                                                      \
  } while (false)
#define E2E_TRY_COMPARE(actual, expected, ms)                                                              \
  do {                                                                                                     \
    if (!::e2e::waitUntil([&]() -> bool { return (actual) == (expected); }, std::chrono::milliseconds(ms), \
                          QStringLiteral(#actual " == " #expected)))                                       \
      QCOMPARE(actual, expected);                                                                          \
  } while (false)
