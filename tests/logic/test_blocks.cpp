// Byte layouts of the shared blocks and the writes made into them.
#include "logic/handover/blocks.h"
#include "support/fakeblocks.h"

#include <QTest>

using blocks::Block;

namespace {

// Builds UTF-16 little-endian bytes by hand, low byte then high byte of each code unit, so "v"
// becomes 'v' then a zero byte; this is the layout the QXwav block is read in.
QByteArray utf16le(QStringView text) {
  QByteArray bytes;
  for (QChar c : text) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  return bytes;
}

// A "QXwav" block as some writer left it: `text`, then `rest` up to 255 bytes.
QByteArray requestBlock(QStringView text, QByteArray rest) {
  QByteArray bytes = utf16le(text) + rest;
  // Zero-pads to the 255-byte block size, or cuts off anything past 255. For example, "v0000" (10
  // bytes) plus 122 UTF-16 blanks (244 bytes) is 254 bytes, and one zero byte ends the block.
  bytes.resize(255, '\0');
  return bytes;
}

}  // namespace

class TestBlocks : public QObject {
  Q_OBJECT
 private slots:
  void blocksKeepTheirNamesAndSizes() {
    QStringList table;
    // Walks kAll in its own order, so the expected table also fixes that order.
    for (Block b : blocks::kAll) table << QStringLiteral("%1 %2").arg(blocks::name(b)).arg(blocks::size(b));
    QCOMPARE(table, QStringList({"QXwav 255", "AmpvalePrev 1", "AmpvaleEnd 1", "AmpvaleName 255"}));
  }

  void exerciseName_data() {
    QTest::addColumn<QString>("path");
    // An empty expected value marks a path that encodeName must refuse.
    QTest::addColumn<QByteArray>("expected");  // empty: refused
    auto padded = [](QByteArray b) {
      b.resize(255, '\0');
      return b;
    };
    QTest::newRow("short path, zeros after it")
        << QStringLiteral("/data/Vendrel/Ampvale/QX_CKTS/e1.ckt") << padded("/data/Vendrel/Ampvale/QX_CKTS/e1.ckt");
    // 254 bytes fit because the 255-byte block must keep at least one zero byte after the name.
    QTest::newRow("254 bytes keep one terminator") << QString(254, u'p') << padded(QByteArray(254, 'p'));
    QTest::newRow("255 bytes refused") << QString(255, u'p') << QByteArray();
    // The 8-character prefix plus 292 characters makes 300 characters, all ASCII, so 300 bytes.
    QTest::newRow("300 characters refused") << QStringLiteral("/home/u/") + QString(292, u'x') << QByteArray();
    // The path is stored as UTF-8, and its multi-byte sequences contain no zero byte that a reader
    // could take for the end.
    QTest::newRow("letters beyond ASCII in UTF-8, no zero inside")
        << QStringLiteral("/home/\u0141ukasz/R\u00E9sum\u00E9 \u4E2D.ckt")
        << padded("/home/\xC5\x81ukasz/R\xC3\xA9sum\xC3\xA9 \xE4\xB8\xAD.ckt");
    // 127 two-byte letters are 254 bytes; one more ASCII byte no longer fits.
    QTest::newRow("254 bytes of two-byte letters")
        << QString(127, u'\u0141') << padded(QString(127, u'\u0141').toUtf8());
    // 127 two-byte letters plus one ASCII byte is 255 bytes, one past the limit.
    QTest::newRow("255 bytes of mixed letters refused") << QString(127, u'\u0141') + u'a' << QByteArray();
  }
  void exerciseName() {
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    const auto bytes = blocks::encodeName(path);
    if (expected.isEmpty()) {
      QCOMPARE(bytes, std::nullopt);
      FakeSharedBlocks fake;
      // A refused path must fail writeExercise as a whole: the log check below shows the kind is
      // not written either.
      const Done written = blocks::writeExercise(fake, path, blocks::kKindAmpvale);
      QVERIFY(!written);
      QCOMPARE(written.error(),
               QStringLiteral("the path is %1 bytes, more than the 254 the block holds").arg(path.toUtf8().size()));
      QVERIFY(fake.log.isEmpty());  // nothing written, not even the kind
      return;
    }
    QVERIFY(bytes);
    QCOMPARE(*bytes, expected);
    // nameStands and decodeName are checked on the exact block bytes that a peer would see.
    QCOMPARE(blocks::nameStands(*bytes), true);
    QCOMPARE(blocks::decodeName(*bytes), path);  // what a peer reads back
  }

  void requestText_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("text");
    QTest::newRow("blank padded") << requestBlock(u"v0000", utf16le(QString(122, u' '))) << true << "v0000";
    QTest::newRow("NUL padded") << requestBlock(u"v0000", {}) << true << "v0000";
    // A zero code unit ends the text, so "v1999" left behind it from an earlier write is ignored.
    QTest::newRow("NUL ends it before old text")
        << requestBlock(u"v0312", QByteArray(2, '\0') + utf16le(u"v1999")) << true << "v0312";
    // Only spaces are trimmed, at both ends; inner spaces stay, and the next rows show a tab is
    // kept.
    QTest::newRow("blanks at both ends") << requestBlock(u"  v0312  ", {}) << true << "v0312";
    QTest::newRow("only inner blanks stay") << requestBlock(u" v03 12 ", utf16le(u"   ")) << true << "v03 12";
    QTest::newRow("tab is not a blank") << requestBlock(u"\tv0312", {}) << true << "\tv0312";
    // 127 characters fill 254 bytes; the 255th byte is half a code unit and is dropped on
    // decoding.
    QByteArray full = utf16le(QString(126, u'n') + u'z');
    full.append('\x7F');  // the odd last byte belongs to no character
    QTest::newRow("127 characters, odd byte dropped") << full << true << QString(126, u'n') + u'z';
    // Whether a request is pending depends only on the first byte being nonzero.
    QTest::newRow("first byte zero: nothing pending") << QByteArray(255, '\0') << false << "";
    // An acknowledgement zeroes just byte 0, so the rest of "v0312" stays in the block, yet
    // nothing is pending.
    QTest::newRow("acknowledged: old text behind a zero first byte")
        << QByteArray(1, '\0') + requestBlock(u"v0312", {}).mid(1) << false << "";
  }
  void requestText() {
    QFETCH(QByteArray, block);
    QFETCH(bool, pending);
    QFETCH(QString, text);
    QCOMPARE(blocks::requestPending(block), pending);
    // decodeRequest is checked only for pending blocks, because a non-pending block has no text to
    // compare.
    if (pending) QCOMPARE(blocks::decodeRequest(block), text);
  }

  // A request becomes part of an address: only a narration's shape is heard.
  void onlyNarrationRequestsAreHeard_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("heard");
    // Only "v" followed by exactly four ASCII digits is accepted; every other row varies one part
    // of that shape.
    QTest::newRow("narration") << "v0312" << true;
    QTest::newRow("stop") << "v0000" << true;
    QTest::newRow("a path") << "v/../../etc/passwd" << false;
    QTest::newRow("three digits") << "v031" << false;
    QTest::newRow("five digits") << "v03120" << false;
    QTest::newRow("upper case V") << "V0312" << false;
    QTest::newRow("a letter among the digits") << "v03a2" << false;
    // These characters are digits in Unicode but not ASCII digits, and they must still be refused.
    QTest::newRow("other digits than ASCII") << QString::fromUtf16(u"v\u0663\u0663\u0663\u0663") << false;
    QTest::newRow("empty") << "" << false;
  }
  void onlyNarrationRequestsAreHeard() {
    QFETCH(QString, text);
    QTEST(blocks::isMediaRequest(text), "heard");
  }

  void requestWrittenByAPeer() {
    const QByteArray blank = blocks::encodeRequest(u"v0312");
    // encodeRequest pads with blanks by default. The text "v0312" takes 10 bytes, and the blank
    // code units follow it.
    QCOMPARE(blank.size(), 255);
    QCOMPARE(blank.first(12), QByteArray("v\0"
                                         "0\0"
                                         "3\0"
                                         "1\0"
                                         "2\0"
                                         " \0",
                                         12));
    // Byte 252 is the low byte of the 127th code unit, a blank. Byte 254 is the odd last byte,
    // which stays zero.
    QCOMPARE(blank.at(252), ' ');
    QCOMPARE(blank.at(254), '\0');
    // With a zero padding character, all 245 bytes after the 10 text bytes are zero.
    QCOMPARE(blocks::encodeRequest(u"v0312", u'\0').mid(10), QByteArray(245, '\0'));
    // 200 characters are cut to the 127 that fit in 254 bytes.
    QCOMPARE(blocks::decodeRequest(blocks::encodeRequest(QString(200, u'k'))), QString(127, u'k'));
  }

  void writesGoWholeAndFlushedInOrder_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QByteArray>("prev");
    QTest::addColumn<QByteArray>("name");
    // The name block starts out filled with 'o' bytes, so a row whose name column holds `before`
    // shows that the name was not written.
    const QByteArray before = QByteArray(255, 'o');
    QTest::newRow("start-up") << "resetCourseEnded" << QStringList{"write AmpvaleEnd 1", "flush AmpvaleEnd 1"}
                              << QByteArray(1, 0) << QByteArray(1, 9) << before;
    QTest::newRow("quit from the return window")
        << "shutOffQX" << QStringList{"write AmpvaleEnd 1", "flush AmpvaleEnd 1"} << QByteArray(1, 1)
        << QByteArray(1, 9) << before;
    QTest::newRow("return window clicked: all 255 bytes zero")
        << "shutOffWithfile" << QStringList{"write AmpvaleName 255", "flush AmpvaleName 255"} << QByteArray(1, 7)
        << QByteArray(1, 9) << QByteArray(255, '\0');
    // With a kind given, the name is written and flushed before the kind. The kind block then
    // holds 3, the value this row expects for kKindAmpvale.
    QTest::newRow("exercise: name first, then kind")
        << "writeExercise 3"
        << QStringList{"write AmpvaleName 255", "flush AmpvaleName 255", "write AmpvalePrev 1", "flush AmpvalePrev 1"}
        << QByteArray(1, 7) << QByteArray(1, 3) << *blocks::encodeName(u"/x/qx0000.ckt");
    // With no kind, only the name is written, and the kind block keeps its starting 9.
    QTest::newRow("qx0000: the kind keeps its value")
        << "writeExercise" << QStringList{"write AmpvaleName 255", "flush AmpvaleName 255"} << QByteArray(1, 7)
        << QByteArray(1, 9) << *blocks::encodeName(u"/x/qx0000.ckt");
  }
  void writesGoWholeAndFlushedInOrder() {
    QFETCH(QString, operation);
    QFETCH(QStringList, log);
    FakeSharedBlocks fake;
    // Marker values in every block show which blocks an operation left untouched. The request
    // block is checked byte for byte at the end.
    fake.content[Block::AmpvaleEnd] = QByteArray(1, 7);
    fake.content[Block::AmpvalePrev] = QByteArray(1, 9);
    fake.content[Block::AmpvaleName] = QByteArray(255, 'o');
    const QByteArray request = fake.content[Block::QXwav] = blocks::encodeRequest(u"v0312");
    if (operation == u"resetCourseEnded") blocks::resetCourseEnded(fake);
    if (operation == u"shutOffQX") blocks::shutOffQX(fake);
    if (operation == u"shutOffWithfile") blocks::shutOffWithfile(fake);
    if (operation == u"writeExercise 3") QVERIFY(blocks::writeExercise(fake, u"/x/qx0000.ckt", blocks::kKindAmpvale));
    if (operation == u"writeExercise") QVERIFY(blocks::writeExercise(fake, u"/x/qx0000.ckt", std::nullopt));
    QCOMPARE(fake.log, log);
    QTEST(fake.content[Block::AmpvaleEnd], "end");
    QTEST(fake.content[Block::AmpvalePrev], "prev");
    QTEST(fake.content[Block::AmpvaleName], "name");
    QCOMPARE(fake.content[Block::QXwav], request);
  }

  void pollTakesARequestAndClearsOnlyItsFirstByte() {
    FakeSharedBlocks fake;
    const QByteArray request = fake.content[Block::QXwav] = blocks::encodeRequest(u"v0312");
    fake.content[Block::AmpvaleName] = *blocks::encodeName(u"/x/e1.ckt");
    // poll reads the request, acknowledges it by writing and flushing the first byte alone, and
    // then reads the name block to decide exerciseOpen.
    const blocks::Poll found = blocks::poll(fake);
    QCOMPARE(found.request, std::optional<QString>(QStringLiteral("v0312")));
    QVERIFY(found.exerciseOpen);
    QCOMPARE(fake.log, QStringList({"read QXwav", "write QXwav 1", "flush QXwav 1", "read AmpvaleName"}));
    QCOMPARE(fake.content[Block::QXwav].at(0), '\0');
    QCOMPARE(fake.content[Block::QXwav].mid(1), request.mid(1));

    // Acknowledged: the next poll hears nothing, and a cleared name closes the exercise.
    fake.log.clear();
    // Zeroing the name makes exerciseOpen false. The request's first byte is already zero, so the
    // second poll must not write QXwav again.
    blocks::shutOffWithfile(fake);
    const blocks::Poll next = blocks::poll(fake);
    QCOMPARE(next.request, std::nullopt);
    QVERIFY(!next.exerciseOpen);
    QVERIFY(!fake.log.contains("write QXwav 1"));
  }

  void copyWithoutViewsGoesOn() {
    FakeSharedBlocks fake;
    // With every view dropped, each operation must go on without error. No write or flush is
    // logged, and writeExercise still reports success.
    for (Block b : blocks::kAll) fake.dropView(b);
    blocks::resetCourseEnded(fake);
    blocks::shutOffQX(fake);
    blocks::shutOffWithfile(fake);
    QVERIFY(blocks::writeExercise(fake, u"/x/e1.cir", blocks::kKindTrivex));
    const blocks::Poll found = blocks::poll(fake);
    QCOMPARE(found.request, std::nullopt);
    QVERIFY(!found.exerciseOpen);
    QVERIFY(fake.log.isEmpty());
  }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestBlocks)
#include "test_blocks.moc"
