// The zoom's steps and bounds, and how the choice is kept in the settings file.
#include "logic/pages/zoom.h"
#include "logic/startup/settingsfile.h"
#include "logic/startup/startup.h"
#include "posix/posixfilesystem.h"
#include "support/files.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtNumeric>

#include <mutex>

namespace {

// The real files, with their whole-file writes counted, and whether any was made on the
// thread that asked for the zoom to be kept.
class CountingFiles : public PosixFileSystem {
 public:
  // Counts the write and notes whether it ran on the thread that built this object. The lock is
  // dropped before the real write, so the getters never wait on disk work. Once `onAsker_` is true
  // it stays true, so one write on that thread is enough to fail the check.
  Done writeWhole(const QString& path, const QByteArray& bytes) override {
    {
      std::lock_guard lock(mutex_);
      ++writes_;
      onAsker_ = onAsker_ || QThread::currentThread() == asker_;
    }
    // Hands the write on to the real file system, so the tests can read back what actually landed
    // on disk.
    return PosixFileSystem::writeWhole(path, bytes);
  }
  int writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
  }
  bool writtenOnAskersThread() const {
    std::lock_guard lock(mutex_);
    return onAsker_;
  }

 private:
  // It is mutable so the const getters can lock it. The test thread polls the counters while the
  // writes themselves may run on another thread.
  mutable std::mutex mutex_;
  // Captured when the object is built. In the test, that is the same thread that later calls keep,
  // which makes it the asking thread.
  QThread* const asker_ = QThread::currentThread();
  int writes_ = 0;
  bool onAsker_ = false;
};

// A settings file of `lines` lines of other programs' settings around the zoom's group.
QByteArray largeSettings(int lines, const QByteArray& zoomLine) {
  // Writes lines / 2 entries before the zoom's group and lines / 2 after it, so an odd count loses
  // one. The first half has non-UTF-8 and control bytes with CR LF ends; the second half has UTF-8
  // with bare LF ends. With 40000, that gives 20000 entries on each side.
  QByteArray out = "[other]\r\n";
  for (int i = 0; i < lines / 2; ++i) out += "name" + QByteArray::number(i) + "=Caf\xe9 \x01\xff\r\n";
  out += "[view]\r\n" + zoomLine + "\r\n[more]\r\n";
  for (int i = 0; i < lines / 2; ++i) out += "key" + QByteArray::number(i) + "=\xc3\xa9t\xc3\xa9\n";
  return out;
}

}  // namespace

// Checks zoom stepping, clamping, the NaN fallback, keeping the zoom between runs, byte-exact
// editing of the settings file, refusal of files it cannot edit, deferred off-thread writing, and
// where the settings file lives.
class TestZoom : public QObject {
  Q_OBJECT

 private slots:
  // A step moves to the next listed step strictly above or below. A factor between steps goes to
  // its neighbour, and bounds hold.
  void steps_data() {
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("expected");
    QTest::newRow("up from the own size") << 1.0 << 1 << 1.1;
    QTest::newRow("down from the own size") << 1.0 << -1 << 0.9;
    QTest::newRow("up between steps") << 1.3 << 1 << 1.5;
    QTest::newRow("down between steps") << 1.3 << -1 << 1.25;
    // 0.6700001 counts as the step 0.67, so going up gives 0.75, not 0.67.
    QTest::newRow("a step off by rounding is that step") << 0.6700001 << 1 << 0.75;
    QTest::newRow("up at the largest stays") << 3.0 << 1 << 3.0;
    QTest::newRow("down at the smallest stays") << 0.5 << -1 << 0.5;
    // 7.0 is treated as at or past the largest step (3.0), so one step down gives 2.5.
    QTest::newRow("beyond the largest comes back") << 7.0 << -1 << 2.5;
    QTest::newRow("below the smallest comes up") << 0.1 << 1 << 0.67;
    QTest::newRow("not a number is the own size") << qQNaN() << 1 << 1.1;
  }
  void steps() {
    QFETCH(double, factor);
    QFETCH(int, direction);
    QFETCH(double, expected);
    // QCOMPARE on doubles compares fuzzily, so 1.1 computed by stepping still matches the literal
    // 1.1.
    QCOMPARE(zoom::step(factor, direction), expected);
  }

  // From the smallest to the largest and back in whole steps, never past the bounds.
  void stepsCoverTheRangeBothWays() {
    double f = zoom::kSmallest;
    int up = 0;
    for (; f < zoom::kLargest; ++up) f = zoom::step(f, 1);
    QCOMPARE(f, zoom::kLargest);
    int down = 0;
    for (; f > zoom::kSmallest; ++down) f = zoom::step(f, -1);
    // Equal counts both ways show that up and down walk the same list of steps.
    QCOMPARE(up, down);
    QVERIFY(up >= 8);
  }

  void keptBetweenRuns() {
    QTemporaryDir dir;
    // The subfolder does not exist yet, so keeping the zoom has to create it.
    const QString path = dir.path() + QStringLiteral("/Vendrel/TavrinLab.conf");
    {
      zoom::Setting setting(files, path);
      QCOMPARE(setting.load(), zoom::kNormal);  // nothing kept yet
      // Nothing is flushed here. The value reaches the file when the Setting is destroyed at the
      // closing brace.
      setting.keep(1.75);                       // written as the run ends, the folder made
    }
    // Reads the file afresh, without any Setting, so this proves the value was really written.
    QCOMPARE(zoom::load(files, path), 1.75);
    {
      zoom::Setting setting(files, path);
      QCOMPARE(setting.load(), 1.75);
      // 9.0 is past the bounds. After flush it reads back as kLargest, so it is clamped either on
      // keep or on load.
      setting.keep(9.0);
      setting.flush();
      QCOMPARE(zoom::load(files, path), zoom::kLargest);
    }
    // An empty path means no settings file, so keep and flush write nothing and load gives
    // kNormal.
    zoom::Setting none(files, QString());  // no settings file: nothing kept
    none.keep(2.0);
    none.flush();
    QCOMPARE(none.load(), zoom::kNormal);
  }

  // Other programs' settings, and the user's hand edits, stay byte for byte: only the zoom's
  // own line changes, or is added, where it is read back.
  void onlyTheZoomLineChanges_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("other groups and entries") << QByteArray("[other]\nkey=1\n\n[view]\nzoom=1.5\nwidth=3\n")
                                              << QByteArray("[other]\nkey=1\n\n[view]\nzoom=2\nwidth=3\n");
    QTest::newRow("bytes that are not UTF-8") << QByteArray("[other]\nname=Caf\xe9\n[view]\nzoom=1.5\n")
                                              << QByteArray("[other]\nname=Caf\xe9\n[view]\nzoom=2\n");
    QTest::newRow("CR LF line ends") << QByteArray("[other]\r\nkey=1\r\n\r\n[view]\r\nzoom=1.5\r\nwidth=3\r\n")
                                     << QByteArray("[other]\r\nkey=1\r\n\r\n[view]\r\nzoom=2\r\nwidth=3\r\n");
    // The added line copies the CR LF of the entry before it and goes after the group's last
    // entry, ahead of the blank line.
    QTest::newRow("an added line ends as the one before it")
        << QByteArray("[view]\r\nwidth=3\r\n\r\n[other]\nk=1\n")
        << QByteArray("[view]\r\nwidth=3\r\nzoom=2\r\n\r\n[other]\nk=1\n");
    QTest::newRow("binary values") << QByteArray("[other]\nblob=@ByteArray(\x01\x80\xff\r\x7f\\)\n[view]\nzoom=1\n")
                                   << QByteArray("[other]\nblob=@ByteArray(\x01\x80\xff\r\x7f\\)\n[view]\nzoom=2\n");
    QTest::newRow("no last line end, the zoom last") << QByteArray("[view]\nzoom=1") << QByteArray("[view]\nzoom=2");
    QTest::newRow("no last line end, the zoom added")
        << QByteArray("[view]\r\nwidth=3") << QByteArray("[view]\r\nwidth=3\r\nzoom=2");
    // The missing final line end is added as LF, then a blank line and the new group follow.
    QTest::newRow("no last line end, the group added")
        << QByteArray("[other]\nk=\xe9") << QByteArray("[other]\nk=\xe9\n\n[view]\nzoom=2\n");
    // Only the first of the duplicate keys is rewritten, so it must be the one that value reads.
    QTest::newRow("the same key twice: the one read changes")
        << QByteArray("[view]\nzoom=1\nzoom=1.5\n") << QByteArray("[view]\nzoom=2\nzoom=1.5\n");
    // zoom=7 sits before any group and zoom=1.5 sits in another group; neither counts, so a new
    // line is added at the end of view's entries.
    QTest::newRow("the key in another group")
        << QByteArray("zoom=7\n[other]\nzoom=1.5\n[view]\nwidth=3\n\n[last]\n")
        << QByteArray("zoom=7\n[other]\nzoom=1.5\n[view]\nwidth=3\nzoom=2\n\n[last]\n");
    QTest::newRow("only in another group")
        << QByteArray("[other]\nzoom=1.5\n") << QByteArray("[other]\nzoom=1.5\n\n[view]\nzoom=2\n");
    // The byte order mark stays. The spaced line is found despite its spaces and is rewritten as
    // plain zoom=2 with its own LF.
    QTest::newRow("a byte order mark, spaces, mixed line ends")
        << QByteArray("\xEF\xBB\xBF[view]\r\n zoom = 1.5 \nx=\xC3\xA9\r\n")
        << QByteArray("\xEF\xBB\xBF[view]\r\nzoom=2\nx=\xC3\xA9\r\n");
    QTest::newRow("nothing yet") << QByteArray() << QByteArray("[view]\nzoom=2\n");
    // 40000 lines must still be under settingsfile::kLargest (checked below), while the
    // 100000-line file further down is meant to be over it.
    QTest::newRow("a large file") << largeSettings(40000, "zoom=0.5") << largeSettings(40000, "zoom=2");
  }
  void onlyTheZoomLineChanges() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QVERIFY(before.size() < settingsfile::kLargest);
    // The edit is checked byte for byte and then read back, so withValue and value must agree on
    // which line they use.
    QCOMPARE(settingsfile::withValue(before, "view", "zoom", "2"), after);
    QCOMPARE(settingsfile::value(after, "view", "zoom"), "2");
  }

  // A file that cannot be read, or edited without harm to the rest, is never written: said
  // once, also when the zoom changes again. One that becomes so while the reader runs too.
  void aFileThatCannotBeEditedIsLeftAlone_data() {
    QTest::addColumn<QByteArray>("atStart");
    QTest::addColumn<QByteArray>("whenWritten");
    // The length is given explicitly because the embedded NULs would otherwise end the literal
    // early.
    const QByteArray utf16("\xFF\xFE[\0v\0i\0e\0w\0]\0\n\0z\0o\0o\0m\0=\0\x31\0\n\0", 28);
    const QByteArray nul("[view]\nzoom=1\n[bin]\nb=\0\x01\n", 25);
    const QByteArray large = largeSettings(100000, "zoom=1");
    QTest::newRow("UTF-16") << utf16 << utf16;
    QTest::newRow("NUL bytes") << nul << nul;
    QTest::newRow("larger than settings are") << large << large;
    // The file is fine when loaded and is damaged just before the write, so the check has to be
    // repeated at write time.
    QTest::newRow("damaged while the reader runs") << QByteArray("[view]\nzoom=1\n") << nul;
  }
  void aFileThatCannotBeEditedIsLeftAlone() {
    QFETCH(QByteArray, atStart);
    QFETCH(QByteArray, whenWritten);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TavrinLab.conf"));
    QVERIFY(writeFile(path, atStart));
    // Exactly one matching warning is expected. Any other warning naming the file, such as a
    // second one on the next flush, fails the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("TavrinLab.conf is kept as it is and not used this run"));
    QTest::failOnWarning(QRegularExpression("TavrinLab.conf"));
    zoom::Setting setting(files, path);
    setting.load();
    // This replaces the file after load, which is what the last row needs.
    QVERIFY(writeFile(path, whenWritten));
    setting.keep(2.0);
    setting.flush();
    setting.keep(2.5);
    setting.flush();
    // Neither flush may touch the file, not even with the same bytes.
    QCOMPARE(readFile(path), whenWritten);
  }

  // A turn of the wheel through many steps is one write, made once the zoom has stayed, and
  // never on the thread that asked for it; the last step given is the one kept. A step still
  // waiting is written when asked to be (the program's end).
  void aTurnOfTheWheelIsOneWriteBehindTheCaller() {
    QTemporaryDir dir;
    // Again a missing subfolder, which the deferred write has to create.
    const QString path = dir.filePath(QStringLiteral("Vendrel/TavrinLab.conf"));
    CountingFiles counted;
    zoom::Setting setting(counted, path);
    double factor = zoom::kNormal;
    // Fifteen notches up and then five down. Each notch calls keep, and factor ends holding the
    // last step given.
    for (int notch = 0; notch < 20; ++notch) setting.keep(factor = zoom::step(factor, notch < 15 ? 1 : -1));
    // Straight after the turn, nothing has been written yet.
    QCOMPARE(counted.writes(), 0);
    // QTRY_COMPARE runs the event loop until the single write has happened or the default timeout
    // runs out.
    QTRY_COMPARE(counted.writes(), 1);
    QVERIFY(!counted.writtenOnAskersThread());
    setting.flush();
    // The file did not exist before, so it holds just the group and the line. Its text matches
    // QByteArray::number of the last factor.
    QCOMPARE(readFile(path), QByteArray("[view]\nzoom=") + QByteArray::number(factor) + '\n');

    // Twenty steps down are expected to reach the smallest, 0.5.
    for (int notch = 0; notch < 20; ++notch) setting.keep(factor = zoom::step(factor, -1));
    setting.flush();
    // The flush writes the waiting value at once, so the count is the earlier write plus this one.
    QCOMPARE(counted.writes(), 2);
    QCOMPARE(readFile(path), QByteArray("[view]\nzoom=0.5\n"));
    QVERIFY(!counted.writtenOnAskersThread());
  }

  void aBrokenEntryIsTheOwnSize_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("expected");
    QTest::newRow("not a number") << QByteArray("[view]\nzoom=large\n") << zoom::kNormal;
    // A value below the bounds is clamped to kSmallest; it does not fall back to kNormal.
    QTest::newRow("too small") << QByteArray("[view]\nzoom=0.01\n") << zoom::kSmallest;
    QTest::newRow("no entry") << QByteArray("[other]\nkey=1\n") << zoom::kNormal;
    // A length of 7 keeps the leading NUL and everything after it in the data.
    QTest::newRow("not a settings file") << QByteArray("\x00\xff\x01zoom", 7) << zoom::kNormal;
  }
  void aBrokenEntryIsTheOwnSize() {
    QFETCH(QByteArray, file);
    QFETCH(double, expected);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/TavrinLab.conf");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    // Only the "not a number" row produces a warning, and it is declared so that it is not
    // reported.
    if (file.contains("large")) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a number"));
    QCOMPARE(zoom::load(files, path), expected);
  }

  void settingsFileFollowsXdg_data() {
    QTest::addColumn<QString>("xdgConfigHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_CONFIG_HOME") << "/x/conf"
                                     << "/home/u"
                                     << "/x/conf/Vendrel/TavrinLab.conf";
    QTest::newRow("HOME") << ""
                          << "/home/u"
                          << "/home/u/.config/Vendrel/TavrinLab.conf";
    // A relative XDG_CONFIG_HOME is ignored, following the XDG base directory rule, so HOME's
    // .config is used instead.
    QTest::newRow("a relative XDG_CONFIG_HOME is passed over") << "conf"
                                                               << "/home/u"
                                                               << "/home/u/.config/Vendrel/TavrinLab.conf";
    // An empty result means no settings file, which Setting treats as nothing kept, as checked
    // above.
    QTest::newRow("neither: nothing kept") << ""
                                           << ""
                                           << "";
  }
  void settingsFileFollowsXdg() {
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    const QHash<QString, QString> env{{"XDG_CONFIG_HOME", xdgConfigHome}, {"HOME", home}};
    // The lookup is passed in, so the real environment is never read. A name not in the hash gives
    // an empty string.
    QCOMPARE(startup::settingsFile([&](const char* name) { return env.value(QString::fromLatin1(name)); }), expected);
  }

 private:
  // The plain file system, shared by every test here except the one that counts writes.
  PosixFileSystem files;
};

QTEST_MAIN(TestZoom)
#include "test_zoom.moc"
