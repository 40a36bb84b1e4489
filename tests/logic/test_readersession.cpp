// The reader's session without any window: what it says of a change only once the change is
// in its file, and what its end writes.
#include "logic/session/readersession.h"
#include "posix/posixfilesystem.h"
#include "support/fakebrowser.h"
#include "support/files.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace {

const QString kBase = QStringLiteral("http://127.0.0.1:1/qx_cbt/qx2/");

// The real file system, whose whole writes wait, when told to, until they are let go.
class HeldFiles : public PosixFileSystem {
 public:
  Done writeWhole(const QString& path, const QByteArray& bytes) override {
    if (held) letGo.acquire();
    return PosixFileSystem::writeWhole(path, bytes);
  }
  std::atomic<bool> held = false;
  QSemaphore letGo;
};

}  // namespace

class TestReaderSession : public QObject {
  Q_OBJECT

  QTemporaryDir home;
  HeldFiles files;
  FakeBrowser browser;
  std::unique_ptr<ReaderSession> session;

  QString userDir() const { return home.filePath(QStringLiteral("user/")); }

 private slots:
  void init() {
    QDir(userDir()).removeRecursively();
    files.held = false;
    session = std::make_unique<ReaderSession>(browser, files,
                                              ReaderSession::Places{kBase, userDir(), home.filePath("files.qx")},
                                              PageArrival::Effects{[] {},
                                                                   [](const QString&) {},
                                                                   [] { return 4; },
                                                                   [] { return 4; },
                                                                   [](const std::optional<QString>&) {},
                                                                   [](const QString&) {},
                                                                   [](pages::Arrival) {},
                                                                   {}});
    browser.arrive(kBase + "qx070012.qx", {kBase + "s", kBase + "p", kBase + "n"});
    session->end();  // the arrival's own changes are in their files
  }
  void cleanup() { session.reset(); }

  // Ctrl+D is said once the bookmark is in its file, not when it is handed to the writer.
  void aBookmarkIsSaidKeptOnlyOnceItIsInItsFile() {
    QSignalSpy said(session.get(), &ReaderSession::notice);
    files.held = true;
    session->toggleBookmark();
    QTest::qWait(100);  // the writer is held: nothing may be said meanwhile
    QCOMPARE(said.size(), 0);
    QVERIFY(!readFile(userDir() + "bookmarks.txt").contains("qx070012.qx"));
    files.held = false;
    files.letGo.release();
    QTRY_COMPARE(said.size(), 1);
    QVERIFY(said.at(0).at(0).toString().startsWith(QStringLiteral("Bookmarked: ")));
    QVERIFY(readFile(userDir() + "bookmarks.txt").contains("qx070012.qx"));
  }

  // A bookmark that cannot be written is said not to be kept, on the bar first: the box that
  // says what cannot be saved waits for the student, and comes once until a write succeeds.
  void aBookmarkNotKeptIsSaidOnTheBarBeforeTheBox() {
    QStringList told;
    connect(session.get(), &ReaderSession::notice, this, [&](const QString& text) { told << "bar: " + text; });
    connect(session.get(), &ReaderSession::recordNotKept, this, [&](const QString& text) { told << "box: " + text; });
    QVERIFY(QDir().mkpath(userDir() + "bookmarks.txt"));  // a folder where the file would go
    session->toggleBookmark();
    QTRY_COMPARE(told.size(), 2);
    QVERIFY2(told[0].startsWith(QStringLiteral("bar: Not saved: ")), qPrintable(told[0]));
    QVERIFY2(told[1].startsWith(QStringLiteral("box: Your bookmarks cannot be saved: ")), qPrintable(told[1]));
    session->toggleBookmark();
    QTRY_COMPARE(told.size(), 3);
    QVERIFY(told[2].startsWith(QStringLiteral("bar: Not saved: ")));
  }

  // A scroll waits up to a second to be written; the end writes it at once, and waits for it.
  void theEndWritesTheScrollNotYetWritten() {
    emit browser.scrolled(300, 2000);
    emit browser.scrolled(640, 2000);
    QVERIFY(!readFile(userDir() + "place.txt").contains("\t640\t"));
    session->end();
    QVERIFY(readFile(userDir() + "place.txt").contains("qx070012.qx\t640\t2000\t"));
  }
};

QTEST_GUILESS_MAIN(TestReaderSession)
#include "test_readersession.moc"
