// The reader's once-a-second poll over real shared memory, with a second set of views of the
// same blocks standing in for the programs that write them.
#include "logic/handover/blocks.h"
#include "posix/posixblocks.h"
#include "simulators/blockpoll.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/mman.h>
#include <unistd.h>

using blocks::Block;

namespace {
// The base address the poll is given. Expected play addresses append a folder named from the
// request's first two digits and the request as a file name, so "v0312" becomes kBase +
// "c03/v0312.wav" and "v2401" becomes kBase + "c24/v2401.wav".
const QString kBase = QStringLiteral("http://127.0.0.1:8123/qx_cbt/qx2/");
}

// Each test gets fresh shared-memory blocks opened twice under one prefix, once for the poll and
// once as the writing peer. The poll's four actions append words to done_, so a test compares
// exactly what one tick did.
class TestBlockPoll : public QObject {
  Q_OBJECT

  QTemporaryDir locks_;
  QString prefix_;
  // Raised on every init, so each test in one process gets its own prefix; the process id keeps
  // runs that overlap apart.
  int serial_ = 0;
  std::unique_ptr<PosixBlocks> reader_;  // the reader's views
  std::unique_ptr<PosixBlocks> peer_;    // a simulator's views of the same blocks
  std::unique_ptr<BlockPoll> poll_;
  QStringList done_;  // "stop", "play <address>", "load", "unload"

  // Runs one tick by calling the timer handler directly instead of waiting for the timer. Clearing
  // done_ first means the list holds only this tick's actions.
  QStringList pollOnce() {
    done_.clear();
    poll_->TimerEnd_Timer();
    return done_;
  }
  // A block the peer cannot read compares as an empty array rather than failing here.
  QByteArray peerRead(Block b) { return peer_->read(b).value_or(QByteArray()); }
  // Writes, then flushes the written length, and fails the test at once if either step fails. This
  // makes the bytes reach the reader's view before the next tick.
  void peerWrite(Block b, const QByteArray& bytes) {
    QVERIFY(peer_->write(b, bytes));
    QVERIFY(peer_->flush(b, bytes.size()));
  }

 private slots:
  void init() {
    prefix_ = QStringLiteral("tavrintest-poll-%1-%2-").arg(::getpid()).arg(++serial_);
    reader_ = std::make_unique<PosixBlocks>(prefix_, locks_.path());
    peer_ = std::make_unique<PosixBlocks>(prefix_, locks_.path());
    // open() returns failure messages, so an empty list means every block opened for both views.
    QCOMPARE(reader_->open(), QStringList());
    QCOMPARE(peer_->open(), QStringList());
    poll_ = std::make_unique<BlockPoll>(
        *reader_, [] { return kBase; },
        BlockPoll::Actions{[this] { done_ << "stop"; }, [this](const QString& a) { done_ << "play " + a; },
                           [this] { done_ << "load"; }, [this] { done_ << "unload"; }});
  }
  // The poll goes before the views it uses. Each block's object is unlinked by name, so nothing is
  // left behind after the run.
  void cleanup() {
    poll_.reset();
    peer_.reset();
    reader_.reset();
    for (Block b : blocks::kAll) ::shm_unlink(QFile::encodeName(PosixBlocks::objectName(b, prefix_)).constData());
  }

  // Only unload is wired. With the name block all zeros, each tick calls it, so its appearance
  // proves the timer fired on its own.
  void pollsOnItsOwnOnceStartedAndNotAfterItStopped() {
    BlockPoll poll(
        *reader_, [] { return kBase; }, {{}, {}, {}, [this] { done_ << "unload"; }}, nullptr, 10);
    QVERIFY(!poll.running());
    // Waiting before start shows that constructing the poll does not start it.
    QTest::qWait(50);
    QVERIFY(done_.isEmpty());
    poll.start();
    QTRY_VERIFY(done_.contains("unload"));
    poll.stop();
    QVERIFY(!poll.running());
    // Clearing after stop and waiting again checks that no later tick fires.
    done_.clear();
    QTest::qWait(50);
    QVERIFY(done_.isEmpty());
  }

  void requestIsTakenOnceAndAcknowledged_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("expected");
    const QString v0312 = "play " + kBase + "c03/v0312.wav";
    QTest::newRow("padded with spaces") << blocks::encodeRequest(u"v0312") << v0312;
    QTest::newRow("ended with zero characters") << blocks::encodeRequest(u"v0312", u'\0') << v0312;
    QTest::newRow("spaces on both sides") << blocks::encodeRequest(u"   v0312") << v0312;
    QByteArray old = blocks::encodeRequest(u"v1401 earlier text");
    // Overwrites the first 12 bytes with a zero-ended "v0312" and leaves a longer, older request
    // after the zero. The poll must stop reading at the zero.
    old.replace(0, 12, blocks::encodeRequest(u"v0312", u'\0').first(12));
    QTest::newRow("older text after the zero character") << old << v0312;
    QTest::newRow("module 24") << blocks::encodeRequest(u"v2401") << "play " + kBase + "c24/v2401.wav";
    QTest::newRow("stop, padded") << blocks::encodeRequest(u"v0000") << "stop";
    QTest::newRow("stop, ended with zeros") << blocks::encodeRequest(u" v0000", u'\0') << "stop";
    // Nothing but a narration's shape becomes an address; the rest is taken and logged.
    QTest::newRow("only spaces") << blocks::encodeRequest(u"") << "";
    QTest::newRow("a path") << blocks::encodeRequest(u"v/../../etc/passwd") << "";
    QTest::newRow("too short") << blocks::encodeRequest(u"v031") << "";
  }
  void requestIsTakenOnceAndAcknowledged() {
    QFETCH(QByteArray, request);
    QFETCH(QString, expected);
    peerWrite(Block::QXwav, request);
    // QTest fails the test if a rejected request does not log a warning matching this pattern.
    if (expected.isEmpty()) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("request .* ignored"));
    // The name block stays zero, so every tick ends with unload, after the request's action when
    // there is one.
    const QStringList done = expected.isEmpty() ? QStringList{"unload"} : QStringList{expected, "unload"};
    QCOMPARE(pollOnce(), done);
    // The peer sees the first byte cleared and nothing else touched.
    QByteArray acknowledged = request;
    acknowledged[0] = '\0';
    QCOMPARE(peerRead(Block::QXwav), acknowledged);
    // The second tick finds the first byte cleared and takes no request, so the action is not
    // repeated.
    QCOMPARE(pollOnce(), QStringList{"unload"});
  }

  // A cleared first byte marks the block empty even with old text behind it. The poll must neither
  // act nor write the block.
  void withNoRequestOnlyTheReturnWindowRuleRuns() {
    QByteArray left = blocks::encodeRequest(u"v0312");
    left[0] = '\0';  // an acknowledged request, the rest of it still there
    peerWrite(Block::QXwav, left);
    QCOMPARE(pollOnce(), QStringList{"unload"});
    QCOMPARE(peerRead(Block::QXwav), left);
  }

  // The name's first byte decides load or unload on every tick, so load repeats while a name
  // stands, not only when it changes.
  void returnWindowWhileAnExerciseNameStands() {
    QVERIFY(blocks::writeExercise(*peer_, u"/opt/Ampvale/Exercises/ch07ex02.cir", blocks::kKindAmpvale));
    QCOMPARE(pollOnce(), QStringList{"load"});
    QCOMPARE(pollOnce(), QStringList{"load"});
    blocks::shutOffWithfile(*peer_);
    QCOMPARE(pollOnce(), QStringList{"unload"});
    // Only the first byte counts.
    QByteArray name(blocks::kNameBytes, '\0');
    // A zero first byte with text after it still counts as no name.
    name[1] = 'x';
    peerWrite(Block::AmpvaleName, name);
    QCOMPARE(pollOnce(), QStringList{"unload"});
    name[0] = '/';
    peerWrite(Block::AmpvaleName, name);
    QCOMPARE(pollOnce(), QStringList{"load"});
  }

  // Within one tick the request's action comes first, then the load or unload decision.
  void requestComesBeforeTheReturnWindow() {
    peerWrite(Block::QXwav, blocks::encodeRequest(u"v0000"));
    QVERIFY(blocks::writeExercise(*peer_, u"/opt/Trivex/Exercises/ch02ex01.prb", blocks::kKindTrivex));
    QCOMPARE(pollOnce(), (QStringList{"stop", "load"}));
  }
};

QTEST_GUILESS_MAIN(TestBlockPoll)
#include "test_blockpoll.moc"
