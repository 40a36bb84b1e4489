/*
 * Drives end-to-end tests of the reader from outside its process. It starts a course server on the
 * loopback: a Python script, or nginx when TAVRIN_E2E_SERVER says so. It launches the reader
 * binary with its own home, config, runtime folder and block prefix, then watches and acts on the
 * X screen through desktop tools (xdotool, xprop, xwininfo, import, xdpyinfo), or through a direct
 * XCB connection for fast frame capture. waitUntil is the polling loop most helpers rest on. On a
 * timeout it saves a screenshot and prints the output of every live Reader, which is why each
 * Reader registers itself in a shared list.
 */
#include "e2e/harness.h"

#include "logic/pages/pagenames.h"
#include "support/files.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSize>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <sys/prctl.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2e {

namespace {
// A child that outlives a crashed test would hold its port or window for the next one.
void endWithParent(QProcess& process) {
  // The modifier runs in the child between fork and exec, so the started program itself gets
  // SIGTERM when its parent goes away.
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// What a tool of the desktop (xdotool, import, xprop ...) wrote to its output; "" when it did not
// end within 10 s. Every look at the screen and every key goes through these tools: one that is
// not there ends the run at once, with its name, instead of letting each wait time out.
QByteArray run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // FailedToStart means the program is missing or cannot be executed; qFatal aborts the whole run.
  // Any other start error falls through to the wait for its end.
  if (!p.waitForStarted(10000) && p.error() == QProcess::FailedToStart)
    qFatal("the tool %s could not be started (%s); scripts/setup installs it", qPrintable(program),
           qPrintable(p.errorString()));
  // A tool that hangs is killed and its partial output dropped, so callers see the same empty
  // result as from a tool that printed nothing.
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished(1000);
    return {};
  }
  return p.readAllStandardOutput();
}

QString toolText(const QString& program, const QStringList& args) { return QString::fromUtf8(run(program, args)); }

// What ImageMagick's import takes with `args`, as an image.
QImage importImage(QStringList args) {
  // The trailing "png:-" makes import write PNG to its standard output. A failed or timed-out run
  // gives empty bytes and so a null image.
  return QImage::fromData(run(QStringLiteral("import"), args << QStringLiteral("png:-")), "PNG");
}
}  // namespace

namespace {
// The readers whose output a timed-out wait shows.
QList<Reader*>& liveReaders() {
  // A function-local static, so the list exists before any Reader constructor adds to it, whatever
  // the order of static initialisation.
  static QList<Reader*> readers;
  return readers;
}
}  // namespace

// Tests the condition first, then the clock, then waits 50 ms with event processing, so signals
// and socket reads keep flowing. The condition is always tried at least once. With a 120 ms
// timeout it is tried at about 0, 50, 100 and 150 ms before giving up.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout, const QString& what) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (condition()) return true;
    if (clock.elapsed() >= timeout.count()) break;
    QTest::qWait(50);
  }
  // An empty `what` makes a quiet wait: its caller expects or handles the failure, so no warning,
  // screenshot or reader output is produced.
  if (what.isEmpty()) return false;
  qWarning("waited %lld ms in vain for: %s", qint64(timeout.count()), qPrintable(what));
  // What the screen showed then, for the one who reads the failure.
  static int shots = 0;
  const QString shot = QDir::temp().filePath(
      QStringLiteral("tavrin-e2e-%1-%2.png").arg(QCoreApplication::applicationPid()).arg(++shots));
  if (screenshot().save(shot)) std::fprintf(stderr, "the screen when a wait timed out: %s\n", qPrintable(shot));
  Reader::showAllOutputs("when a wait timed out");
  return false;
}

QString xdotool(const QStringList& arguments) { return toolText(QStringLiteral("xdotool"), arguments); }

// TAVRIN_BUILD_DIR is a macro given at compile time.
QString buildDir() { return QString::fromLocal8Bit(TAVRIN_BUILD_DIR); }

// Holds the test's pid, so parallel test processes use distinct block names. Reader passes it on
// through TAVRIN_BLOCK_PREFIX, and the cleanup below deletes by it.
QString blockPrefix() { return QStringLiteral("e2e%1-").arg(QCoreApplication::applicationPid()); }

namespace {
// The readers of a test leave their blocks and lock files behind, as every copy does; the test
// takes them away when it ends.
struct BlocksRemovedAtTheEnd {
  // Runs at static destruction, after the tests, and removes every /dev/shm entry that starts with
  // this process's prefix. QDir::System also lists entries that are not regular files.
  ~BlocksRemovedAtTheEnd() {
    const QDir shm(QStringLiteral("/dev/shm"));
    for (const QString& name : shm.entryList({blockPrefix() + u'*'}, QDir::Files | QDir::System))
      QFile::remove(shm.filePath(name));
  }
} blocksRemovedAtTheEnd;
}  // namespace

QString activeWindowTitle() {
  // Without a window manager nobody keeps the active window; the window with the keyboard
  // stands for it.
  const QString active = xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}).trimmed();
  // xdotool prints nothing when it cannot tell the active window; only then is the focused window
  // asked.
  if (!active.isEmpty()) return active;
  return xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")}).trimmed();
}

QString activeWindow() {
  const QString active = xdotool({QStringLiteral("getactivewindow")}).trimmed();
  // Same fallback as activeWindowTitle, but yields the window id instead of its name.
  return active.isEmpty() ? xdotool({QStringLiteral("getwindowfocus")}).trimmed() : active;
}

// Takes only the first visible window of that pid, as xdotool's decimal id; empty when there is
// none.
QString windowOf(qint64 pid) {
  return xdotool(
             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)})
      .section(u'\n', 0, 0)
      .trimmed();
}

void click(const QString& window, QPoint at, int times) {
  // Moves relative to `window`, then clicks button 1 `times` times, 80 ms apart; a double click is
  // times = 2.
  xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()),
           QString::number(at.y()), QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
           QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

// The state is tested first because QProcess::waitForFinished returns false for a process that has
// already finished.
bool ended(QProcess& process, int ms) { return process.state() == QProcess::NotRunning || process.waitForFinished(ms); }

void type(const QString& text) { xdotool({QStringLiteral("type"), text}); }

QString pageText(const QString& window, QPoint at) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Cleared first so the wait below can tell the fresh copy from an earlier clipboard text. If
  // nothing arrives within 2 s, the result is empty.
  clipboard->clear();
  click(window, at);
  sendKeys(window, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
  QString text;
  (void)waitUntil([&] { return !(text = clipboard->text()).isEmpty(); }, std::chrono::seconds(2));
  click(window, at);  // leaves nothing selected
  return text;
}

// Returns the grandchildren of `pid` that sit under a child whose command line holds
// --type=zygote, taken as the page renderers. It builds a parent-to-children map from /proc.
QList<qint64> pageRenderers(qint64 pid) {
  // Parent of every process, from /proc/N/stat ("N (name) S PPID ..."; the name may hold spaces).
  QMultiHash<qint64, qint64> children;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 child = entry.toLongLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
    // A process that ended between the listing and the read fails to open and is skipped.
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // The name may hold spaces or ')', so the split starts after the last ')'; +2 skips ") ". For
    // "123 (a b) S 45 ..." rest is [S, 45, ...], and 123 is filed under parent 45.
    const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (rest.size() > 1) children.insert(rest[1].toLongLong(), child);
  }
  QList<qint64> renderers;
  for (const qint64 helper : children.values(pid)) {
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(helper));
    if (command.open(QIODevice::ReadOnly) && command.readAll().contains("--type=zygote"))
      renderers += children.values(helper);
  }
  return renderers;
}

void CourseTest::startCourse() {
  server = std::make_unique<CourseServer>();
  // QVERIFY2 returns from this function only, so a caller must check for a failed test before
  // using `server`.
  QVERIFY2(!server->base().isEmpty(), "the course server did not start");
}

// With port 0 the server picks a free port itself. base_ stays empty on any failure, and callers
// test for that.
CourseServer::CourseServer(quint16 port) {
  endWithParent(process_);
  if (qEnvironmentVariable("TAVRIN_E2E_SERVER") == u"nginx") {
    if (!startNginx(port)) base_.clear();
    return;
  }
  // The script from the source tree serves the course built into the build folder.
  process_.start(QStringLiteral("python3"),
                 {QString::fromLocal8Bit(TAVRIN_SOURCE_DIR) + QStringLiteral("/course/serve.py"),
                  QStringLiteral("--root"), buildDir() + QStringLiteral("/course"), QStringLiteral("--port"),
                  QString::number(port), QStringLiteral("--verbose")});
  if (!process_.waitForStarted(5000)) {
    qWarning("the course server did not start: %s", qPrintable(process_.errorString()));
    return;
  }
  // It writes its address once it listens.
  for (int i = 0; i < 100 && !process_.canReadLine(); ++i) process_.waitForReadyRead(100);
  base_ = QString::fromUtf8(process_.readLine()).trimmed();
}

bool CourseServer::startNginx(quint16 port) {
  // A free port: the system picks one, which is let go just before nginx takes it.
  QTcpServer probe;
  // Listening on port 0 makes the system choose a port. The probe then closes so nginx can bind
  // the same number.
  if (port == 0) {
    if (!probe.listen(QHostAddress::LocalHost)) return false;
    port = probe.serverPort();
    probe.close();
  }
  const QString dir = nginxDir_.path();
  QDir().mkpath(dir + QStringLiteral("/logs"));
  // As root, nginx would hand its workers to "nobody", who may not read the build folder.
  const QString user = ::geteuid() == 0 ? QStringLiteral("user root root;\n") : QString();
  // %2 roots the pid file, both logs and every temp path in the temporary folder. %3 is the port,
  // %4 the site root in the build folder, and %5 the shared configuration from the source tree.
  // The chained arg calls fill %1–%2, then %3, then %4–%5.
  const QString conf =
      QStringLiteral(
          "%1daemon off;\npid %2/nginx.pid;\nerror_log %2/logs/error.log;\nevents {}\n"
          "http {\n  access_log %2/logs/access.log;\n  client_body_temp_path %2/body;\n"
          "  proxy_temp_path %2/proxy;\n  fastcgi_temp_path %2/fastcgi;\n  uwsgi_temp_path %2/uwsgi;\n"
          "  scgi_temp_path %2/scgi;\n  server {\n    listen 127.0.0.1:%3;\n    root %4;\n"
          "    include %5;\n  }\n}\n")
          .arg(user, dir)
          .arg(port)
          .arg(buildDir() + QStringLiteral("/course"),
               QString::fromLocal8Bit(TAVRIN_SOURCE_DIR) + QStringLiteral("/dist/web/nginx-tavrin.conf"));
  QFile file(dir + QStringLiteral("/nginx.conf"));
  if (!file.open(QIODevice::WriteOnly) || file.write(conf.toUtf8()) < 0) return false;
  file.close();
  // nginx's own messages go straight to the test's terminal. Requests are read from its access log
  // instead of from stderr.
  process_.setProcessChannelMode(QProcess::ForwardedChannels);
  process_.start(QStringLiteral("/usr/sbin/nginx"), {QStringLiteral("-p"), dir, QStringLiteral("-c"), file.fileName()});
  if (!process_.waitForStarted(5000)) {
    qWarning("nginx did not start: %s", qPrintable(process_.errorString()));
    return false;
  }
  // Tries a 100 ms connection repeatedly for up to 20 s. An exited nginx also ends the wait, and
  // the check below turns that into failure.
  const bool answers = waitUntil(
      [&] {
        if (process_.state() == QProcess::NotRunning) return true;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(100);
      },
      std::chrono::seconds(20), QStringLiteral("nginx to answer on port %1").arg(port));
  if (!answers || process_.state() == QProcess::NotRunning) return false;
  // Set only once nginx answers, so a non-empty base means a listening server.
  base_ = QStringLiteral("http://127.0.0.1:%1/qx_cbt/qx2/").arg(port);
  accessLog_ = dir + QStringLiteral("/logs/access.log");
  return true;
}
// Reads the port back from the base URL.
quint16 CourseServer::port() const { return static_cast<quint16>(QUrl(base_).port()); }

// Returns the paths of GET and HEAD requests seen so far. Under nginx the whole access log is
// re-read and the list rebuilt on each call. Under the Python server its stderr is drained and
// only new complete lines are appended.
QStringList CourseServer::requests() {
  static const QRegularExpression request(QStringLiteral("\"(?:GET|HEAD) (\\S+) HTTP"));
  // Only whole lines: a line the server is still writing is read the next time.
  if (!accessLog_.isEmpty()) {
    QFile log(accessLog_);
    requests_.clear();
    if (log.open(QIODevice::ReadOnly))
      for (auto it = request.globalMatch(QString::fromUtf8(log.readAll())); it.hasNext();)
        requests_ << it.next().captured(1);
    return requests_;
  }
  pendingLog_ += process_.readAllStandardError();
  // end is one past the last newline, or 0 without one. The unfinished tail stays in pendingLog_
  // for the next call.
  const qsizetype end = pendingLog_.lastIndexOf('\n') + 1;
  const QString log = QString::fromUtf8(pendingLog_.left(end));
  pendingLog_.remove(0, end);
  for (auto it = request.globalMatch(log); it.hasNext();) requests_ << it.next().captured(1);
  return requests_;
}

CourseServer::~CourseServer() {
  // SIGTERM first; kill only if the server is still running after 3 s.
  process_.terminate();
  if (!process_.waitForFinished(3000)) process_.kill();
}

// A minimal HTTP server on a free loopback port. Each request's path goes to `page`, whose bytes
// are answered with 200 text/html.
PagesServer::PagesServer(std::function<QByteArray(const QString& path)> page) : page_(std::move(page)) {
  server_.listen(QHostAddress::LocalHost);
  QObject::connect(&server_, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      // Each socket deletes itself once the client disconnects, after the reply below.
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // Bytes collect per socket until the blank line that ends the headers. Any request body is
        // ignored.
        QByteArray& head = heads_[socket];
        head += socket->readAll();
        if (!head.contains("\r\n\r\n")) return;
        // The request line is "GET /path HTTP/1.1", so element 1 is the path; value(1) gives empty
        // bytes when it is missing.
        const QString path = QString::fromLatin1(head.split(' ').value(1));
        heads_.remove(socket);
        requests << path;
        const QByteArray body = page_(path);
        // Connection: close plus the disconnect below means one request per connection, so no
        // keep-alive parsing is needed.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
      });
    }
  });
}

QString PagesServer::base() const {
  // Same path prefix as the nginx base, so tests can swap one server for the other.
  return QStringLiteral("http://127.0.0.1:%1/qx_cbt/qx2/").arg(server_.serverPort());
}

// Every location the reader may write is placed under the temporary home_, and nothing is written
// into the user's own folders.
Reader::Reader(const QString& courseBase) : env_(QProcessEnvironment::systemEnvironment()) {
  env_.insert(QStringLiteral("TAVRIN_COURSE_BASE"), courseBase);
  env_.insert(QStringLiteral("APPDATA"), home_.path() + QStringLiteral("/appdata"));
  QDir().mkpath(home_.path() + QStringLiteral("/run"));
  // Qt expects XDG_RUNTIME_DIR to be owner-only (0700) and warns otherwise.
  QFile::setPermissions(home_.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path() + QStringLiteral("/run"));
  env_.insert(QStringLiteral("HOME"), home_.path());
  // Settings of its own too, never those of the person running the tests.
  env_.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir());
  // A value already set in the caller's environment is kept.
  if (!env_.contains(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")))
    env_.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
  env_.remove(QStringLiteral("QT_QPA_PLATFORM"));  // real X11 windows
  // Blocks of their own, apart from any reader of the person running the tests.
  env_.insert(QStringLiteral("TAVRIN_BLOCK_PREFIX"), blockPrefix());
  // With the merged channels set in start(), stdout and stderr collect here as they arrive.
  QObject::connect(&process_, &QProcess::readyRead, [this] { output_ += process_.readAll(); });
  // Registered until the destructor, so a timed-out wait anywhere can print this reader's output.
  liveReaders() << this;
}

Reader::~Reader() {
  liveReaders().removeOne(this);
  if (process_.state() != QProcess::NotRunning) {
    // Killed, not terminated: the test is over and nothing of the reader's shutdown is checked.
    process_.kill();
    process_.waitForFinished(5000);
  }
  // What the reader said is only worth reading when the test it served failed.
  output_ += process_.readAll();
  if (QTest::currentTestFailed()) show("at its end");
}

void Reader::show(const char* why) {
  // shown_ counts bytes already printed, so each part of the output reaches stderr once. The %s
  // relies on QByteArray's terminating zero.
  if (output_.size() <= shown_) return;
  std::fprintf(stderr, "---- output of the reader (pid %lld), %s ----\n%s\n---- end of the reader's output ----\n",
               process_.processId(), why, output_.constData() + shown_);
  shown_ = output_.size();
}

void Reader::showOutputIfFailed() {
  // Drains unread output first, so the failure report includes the latest lines.
  output();
  if (QTest::currentTestFailed()) show("after the failure");
}

void Reader::showAllOutputs(const char* why) {
  for (Reader* reader : liveReaders()) {
    reader->output();
    reader->show(why);
  }
}

// Reads env_ as built by the constructor; the child ends with the test process.
bool Reader::start(const QStringList& arguments) {
  endWithParent(process_);
  process_.setProcessEnvironment(env_);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(buildDir() + QStringLiteral("/tavrin"), arguments);
  if (process_.waitForStarted(5000)) return true;
  qWarning("the reader %s did not start: %s", qPrintable(process_.program()), qPrintable(process_.errorString()));
  return false;
}

// Starts the reader and returns its window id once the start page for this screen size is recorded
// and a window titled exactly "Tavrin" is visible. Returns empty on timeout or early exit.
QString startOnFirstPage(Reader& reader, std::chrono::milliseconds timeout) {
  const QSize screen = screenPixels();
  const QString startPage = pages::startPage(pages::classify(screen.width(), screen.height()));
  // Built before the start, so any earlier history in this home stays as a prefix. With empty
  // history and start page P the expected bytes are "P" in quotes, then CR LF.
  const QByteArray expected = reader.history() + '"' + startPage.toLatin1() + "\"\r\n";
  if (!reader.start()) return {};
  QProcess& process = reader.process();
  QString window;
  const bool came = waitUntil(
      [&] {
        // An ended process also stops the wait; the check below tells it apart from success.
        return process.state() == QProcess::NotRunning ||
               (reader.history() == expected && !(window = findWindow(QStringLiteral("^Tavrin$"))).isEmpty());
      },
      timeout, QStringLiteral("the start page %1 recorded and the window titled Tavrin").arg(startPage));
  if (process.state() == QProcess::NotRunning) {
    qWarning("the reader ended before its first page (exit code %d)", process.exitCode());
    Reader::showAllOutputs("when it ended before its first page");
    return {};
  }
  if (!came) qWarning("the history holds: %s", reader.history().constData());
  return came ? window : QString();
}

QString Reader::configDir() const { return home_.path() + QStringLiteral("/config"); }

// Where QSettings in the native format keeps that organization's and application's file under
// XDG_CONFIG_HOME.
QString Reader::settingsFile() const { return configDir() + QStringLiteral("/Vendrel/TavrinLab.conf"); }

bool Reader::writeSettings(const QByteArray& ini) {
  // Creates the folder first; false if either step fails.
  return QDir().mkpath(QFileInfo(settingsFile()).path()) && writeFile(settingsFile(), ini);
}

QByteArray Reader::output() {
  output_ += process_.readAll();
  return output_;
}

QString Reader::userDir() const { return home_.path() + QStringLiteral("/appdata/Vendrel/TavrinLab/"); }

QByteArray Reader::history() const {
  QFile f(userDir() + QStringLiteral("history.qx"));
  // Empty when the reader has not written a history yet.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList windowTitles() {
  // Lists every visible window's title, used to explain a failed window search.
  const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                   QStringLiteral(".*")})
                              .split(u'\n', Qt::SkipEmptyParts);
  QStringList titles;
  for (const QString& id : ids) titles << xdotool({QStringLiteral("getwindowname"), id}).trimmed();
  return titles;
}

QString findWindow(const QString& titleRegex) {
  // First match only; empty when none is visible.
  return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titleRegex})
      .section(u'\n', 0, 0)
      .trimmed();
}

QString waitForWindow(const QString& titleRegex, std::chrono::milliseconds timeout) {
  QString found;
  if (!waitUntil([&] { return !(found = findWindow(titleRegex)).isEmpty(); }, timeout,
                 QStringLiteral("a window titled %1").arg(titleRegex)))
    qWarning("the windows on the screen: %s", qPrintable(windowTitles().join(QStringLiteral(", "))));
  return found;
}

bool isMaximised(const QString& window) {
  const QString state =
      toolText(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
  // True only when both the vertical and the horizontal maximised flags are set.
  return state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")) &&
         state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

void sendKeys(const QString& window, const QStringList& keys) {
  // Activation and focus are synchronous, so the keys go to `window`. --clearmodifiers lifts held
  // modifiers while each key is sent, and 50 ms pass between keys.
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
  for (const QString& key : keys) {
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
    QTest::qWait(50);
  }
}

void movePointer(QPoint at) {
  // Absolute screen coordinates, unlike click.
  xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

QString windowName(const QString& window) { return xdotool({QStringLiteral("getwindowname"), window}).trimmed(); }

QRect outerRect(const QString& window) {
  const auto number = [](const QString& text, const char* label) {
    const auto m = QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)")).match(text);
    // A field xwininfo did not print reads as 0.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
  };
  const QString info = toolText(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
  const QRect client(number(info, "Absolute upper-left X"), number(info, "Absolute upper-left Y"),
                     number(info, "Width"), number(info, "Height"));
  // The window manager says how wide its frame is on each side: left, right, top, bottom.
  const QString extents =
      toolText(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
  const auto m = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
  // _NET_FRAME_EXTENTS is read as left, right, top, bottom.
  if (!m.hasMatch()) return client;  // no frame
  // Client 800×600 at (100,50) with extents 2, 2, 30, 2 gives the outer rectangle 804×632 at
  // (98,20).
  return client.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
}

QImage windowImage(const QString& window) { return importImage({QStringLiteral("-window"), window}); }

namespace {

// A connection of the harness's own to the X server.
class XConnection {
 public:
  // Null arguments connect to the display named by DISPLAY. xcb_connect always returns a
  // connection, so errors show only through ok().
  XConnection() : c_(xcb_connect(nullptr, nullptr)) {}
  ~XConnection() { xcb_disconnect(c_); }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;
  bool ok() const { return xcb_connection_has_error(c_) == 0; }
  xcb_connection_t* get() const { return c_; }
  // Root window of the first screen.
  xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }
  xcb_atom_t atom(const char* name) const {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }

 private:
  xcb_connection_t* c_;
};

template <typename T>
using XReply = std::unique_ptr<T, decltype(&std::free)>;

// The viewable window of process `pid`: a top-level window, or one inside a window manager's
// frames. Each level of the tree is asked in one round trip.
xcb_window_t viewableWindowOf(const XConnection& x, xcb_atom_t pidAtom, qint64 pid) {
  xcb_connection_t* c = x.get();
  QList<xcb_window_t> level{x.root()};
  for (int depth = 0; depth < 3 && !level.isEmpty(); ++depth) {
    QList<xcb_query_tree_cookie_t> trees;
    // All requests of a level go out before any reply is read, which keeps each level to one round
    // trip.
    for (const xcb_window_t window : level) trees << xcb_query_tree(c, window);
    QList<xcb_window_t> children;
    for (const xcb_query_tree_cookie_t cookie : trees) {
      XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, cookie, nullptr), &std::free);
      if (!tree) continue;
      const xcb_window_t* ids = xcb_query_tree_children(tree.get());
      for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) children << ids[i];
    }
    QList<xcb_get_window_attributes_cookie_t> attributes;
    QList<xcb_get_property_cookie_t> pids;
    for (const xcb_window_t window : children) {
      attributes << xcb_get_window_attributes(c, window);
      pids << xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    }
    level.clear();
    for (qsizetype i = 0; i < children.size(); ++i) {
      XReply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, attributes[i], nullptr),
                                                  &std::free);
      XReply<xcb_get_property_reply_t> p(xcb_get_property_reply(c, pids[i], nullptr), &std::free);
      if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      // One 32-bit CARDINAL is 4 bytes; anything else is not a pid.
      if (p && xcb_get_property_value_length(p.get()) == 4 &&
          *static_cast<const quint32*>(xcb_get_property_value(p.get())) == quint32(pid))
        return children[i];
      // A viewable window without the pid, such as a window manager's frame, is searched on the
      // next level.
      level << children[i];
    }
  }
  return xcb_window_t(XCB_WINDOW_NONE);
}

// What `window` shows now; a null image when it cannot be had (it went off the screen).
QImage windowContents(const XConnection& x, xcb_window_t window) {
  xcb_connection_t* c = x.get();
  XReply<xcb_get_geometry_reply_t> shape(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
  // A window that is gone or has zero size gives a null image.
  if (!shape || shape->width == 0 || shape->height == 0) return {};
  XReply<xcb_get_image_reply_t> got(
      xcb_get_image_reply(
          c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, shape->width, shape->height, ~0U), nullptr),
      &std::free);
  // Depth 24 and 32 come as 32 bits a pixel, rows unpadded beyond that.
  if (!got || (got->depth != 24 && got->depth != 32) ||
      xcb_get_image_data_length(got.get()) != int(shape->width) * shape->height * 4)
    return {};
  // copy() detaches the pixels from the reply buffer, which is freed when `got` goes out of scope.
  return QImage(xcb_get_image_data(got.get()), shape->width, shape->height, shape->width * 4, QImage::Format_RGB32)
      .copy();
}

}  // namespace

// Waits up to `timeout` for the window of `pid` to become viewable, then samples it every ~2 ms
// for `span`. A frame is kept only when it differs from the last kept one.
WindowFrames framesFromMap(qint64 pid, std::chrono::milliseconds span, std::chrono::milliseconds timeout) {
  WindowFrames result;
  const XConnection x;
  if (!x.ok()) return result;
  const xcb_atom_t pidAtom = x.atom("_NET_WM_PID");
  QElapsedTimer clock;
  clock.start();
  xcb_window_t window = XCB_WINDOW_NONE;
  while ((window = viewableWindowOf(x, pidAtom, pid)) == XCB_WINDOW_NONE) {
    if (clock.elapsed() >= timeout.count()) return result;
    QCoreApplication::processEvents();  // the test's own processes are read meanwhile
    ::usleep(2000);
  }
  result.window = QString::number(window);
  // Restarted so frame times count from the moment the window was found.
  clock.start();
  while (clock.elapsed() < span.count()) {
    const qint64 at = clock.elapsed();
    QImage image = windowContents(x, window);
    // Null images, taken while the window is off the screen, are skipped.
    if (!image.isNull() && (result.frames.isEmpty() || result.frames.last().image != image))
      result.frames << Frame{at, std::move(image)};
    ::usleep(2000);
  }
  return result;
}

double pixelsThatDiffer(const QImage& a, const QImage& b) {
  // Different sizes or a null image count as wholly different. In a 4×4 image with 2 pixels
  // changed, the result is 2/16 = 0.125.
  if (a.size() != b.size() || a.isNull()) return 1.0;
  qint64 differ = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differ += a.pixel(x, y) != b.pixel(x, y);
  return double(differ) / (double(a.width()) * a.height());
}

bool drawnIn(const QString& window, const QRect& area) {
  const QImage image = windowImage(window);
  // Clipped to the captured image; an area wholly outside counts as not drawn.
  const QRect inside = area & image.rect();
  if (inside.isEmpty()) return false;
  // Any pixel that differs from the first means something is drawn. A single flat colour counts as
  // empty.
  const QRgb first = image.pixel(inside.topLeft());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (image.pixel(x, y) != first) return true;
  return false;
}

QImage screenshot(const QRect& area) {
  QStringList args{QStringLiteral("-window"), QStringLiteral("root")};
  // A null area captures the whole root window. Otherwise import's crop geometry is WxH+X+Y.
  if (!area.isNull())
    args << QStringLiteral("-crop")
         << QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
  return importImage(args);
}

// Takes screenshots `pause` apart until two in a row are equal. On timeout it returns the last
// one, settled or not.
QImage settledScreen(const QRect& area, std::chrono::milliseconds pause, std::chrono::milliseconds timeout) {
  QImage last = screenshot(area);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeout.count()) {
    QTest::qWait(int(pause.count()));
    QImage now = screenshot(area);
    if (now == last) return now;
    last = std::move(now);
  }
  return last;
}

QSize windowSize(const QString& window) {
  const QString shape = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
  const auto w = QRegularExpression(QStringLiteral("WIDTH=(\\d+)")).match(shape);
  const auto h = QRegularExpression(QStringLiteral("HEIGHT=(\\d+)")).match(shape);
  // --shell prints WIDTH= and HEIGHT= lines; an invalid QSize when either is missing.
  return w.hasMatch() && h.hasMatch() ? QSize(w.captured(1).toInt(), h.captured(1).toInt()) : QSize();
}

QSize screenPixels() {
  const QString info = toolText(QStringLiteral("xdpyinfo"), {});
  // The first "dimensions:" line xdpyinfo prints; an invalid QSize without one.
  const auto m = QRegularExpression(QStringLiteral("dimensions:\\s+(\\d+)x(\\d+)")).match(info);
  return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

}  // namespace e2e
