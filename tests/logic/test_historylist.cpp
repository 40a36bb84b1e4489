// The history window's list: how the log is cut into records, when the records are looked
// up in the catalogue, which titles a record lists and in which order, and which page an
// item opens. Every case is also held against the plain step-by-step list, and on random
// and generated data the two must agree item for item.
#include "support/coursedata.h"

#include "logic/history/historylist.h"
#include "support/lines.h"
#include "support/straighthistory.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <optional>

using history::kCapacity;

namespace {

using Catalogue = std::optional<QByteArray>;

// Entry 4's name lies inside entry 5's, and comes first; entry 6 shares entry 3's name;
// entry 11 has no name, so entry 12 is never looked at.
const QByteArray kFiles = crlf({
    "1\tqx010005.qx\tCapacitors",
    "2\tqx010006.qx\tInductors",
    "3\tqx070012.qx\tTransformers",
    "4\ta.qx\tThe a page",
    "5\tqxa.qx\tStart page",
    "6\tqx070012.qx\tTransformers, part 2",
    "7\t  qx020001.qx  \tSpaced name",
    "8\tQX030001.QX\tUpper name",
    "9\t\xE4nderung.qx\t\xC4nderungen",
    "10\tqx040001.qx\tTitle\twith a TAB",
    "11\t\tNo name",
    "12\tqx090001.qx\tAfter the gap",
});

// One item as "text|histPage".
QList<QByteArray> itemsOf(const history::HistoryList& list) {
  // Each item becomes "text|histPage". An item listed as stored has an empty histPage, so it ends
  // in a bare '|'. This lets one QCOMPARE check both the shown text and the page an item stands
  // for.
  QList<QByteArray> out;
  for (int i = 0; i < list.size(); ++i) out << list.textBytes(i).toByteArray() + '|' + list.histPage(i).toByteArray();
  return out;
}
// Builds the same "text|histPage" form from the step-by-step list, so the two lists can be
// compared item for item.
QList<QByteArray> itemsOf(const history::StraightList& list) {
  QList<QByteArray> out;
  for (const history::StraightItem& item : list.items) out << item.text + '|' + item.histPage;
  return out;
}

// Records listed as they are stored, without a title look-up.
QList<QByteArray> asStored(const QList<QByteArray>& records) {
  // Untitled items carry an empty histPage, so the expected form is the record followed by '|'
  // alone.
  QList<QByteArray> out;
  for (const QByteArray& r : records) out << r + '|';
  return out;
}

// Builds n quoted records "qx1.qx" to "qxn.qx" with CR LF between them and lastEnd after the last;
// records(2, "") gives "\"qx1.qx\"\r\n\"qx2.qx\"", whose last record has no line end.
QByteArray records(int n, const QByteArray& lastEnd = "\r\n") {
  QByteArray out;
  for (int k = 1; k <= n; ++k) out += "\"qx" + QByteArray::number(k) + ".qx\"" + (k == n ? lastEnd : "\r\n");
  return out;
}
// Gives page k the line "k\tqxk.qx\tPage k", so record k from records() finds the title "Page k";
// for k = 3 the line is "3\tqx3.qx\tPage 3\r\n".
QByteArray catalogueLines(int n) {
  QByteArray out;
  for (int k = 1; k <= n; ++k)
    out += QByteArray::number(k) + "\tqx" + QByteArray::number(k) + ".qx\tPage " + QByteArray::number(k) + "\r\n";
  return out;
}

// Loads the same log and catalogue both ways; the title flag, the overflow flag and every item
// must match.
void compareWithStraight(const QByteArray& log, const Catalogue& catalogue) {
  const history::HistoryList list = history::HistoryList::load(log, catalogue);
  const history::StraightList straight = history::straightLoad(log, catalogue);
  QCOMPARE(list.titled(), straight.titled);
  QCOMPARE(list.tooManyRecords(), straight.tooManyRecords);
  QCOMPARE(itemsOf(list), itemsOf(straight));
}

// The text is escaped so that it matches literally anywhere in the message; a '.' as in "files.qx"
// would otherwise match any character.
void expectWarning(const QString& text) {
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(text)));
}

// The length is drawn from shortest to longest inclusive, because bounded's upper end is
// exclusive; each character is drawn from letters.
QByteArray randomText(QRandomGenerator& rnd, const QByteArray& letters, int shortest, int longest) {
  QByteArray out;
  for (int n = int(rnd.bounded(shortest, longest + 1)); n > 0; --n)
    out += letters[int(rnd.bounded(int(letters.size())))];
  return out;
}

}  // namespace

// Each slot ending in _data supplies the rows for the slot of the same name, which QFETCH reads
// row by row.
class TestHistoryList : public QObject {
  Q_OBJECT

 private slots:
  // Without a catalogue every record is listed as it is stored.
  void split_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::newRow("CR LF records") << QByteArray("\"qx010005.qx\"\r\n\"qx010006.qx\"\r\n")
                                   << QList<QByteArray>{"\"qx010005.qx\"", "\"qx010006.qx\""};
    QTest::newRow("empty log") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("last record without CR LF") << QByteArray("\"a\"\r\n\"b\"") << QList<QByteArray>{"\"a\"", "\"b\""};
    QTest::newRow("no line end at all") << QByteArray("\"a\"") << QList<QByteArray>{"\"a\""};
    QTest::newRow("blank record kept") << QByteArray("\"a\"\r\n\r\n\"b\"\r\n")
                                       << QList<QByteArray>{"\"a\"", "", "\"b\""};
    QTest::newRow("spaces kept") << QByteArray("  \"a\" \r\n") << QList<QByteArray>{"  \"a\" "};
    // A CR alone still ends the record, and the character after it is skipped as if it were the
    // LF, so the opening quote of the next record is lost.
    QTest::newRow("lone CR passes over the next character")
        << QByteArray("\"a\"\r\"b\"\r\n") << QList<QByteArray>{"\"a\"", "b\""};
    QTest::newRow("CR as the last character") << QByteArray("\"a\"\r") << QList<QByteArray>{"\"a\""};
    // The first CR ends the record and swallows the second CR; the LF that follows then begins the
    // next record.
    QTest::newRow("CR CR LF") << QByteArray("\"a\"\r\r\n\"b\"\r\n") << QList<QByteArray>{"\"a\"", "\n\"b\""};
    QTest::newRow("lone LF is part of the record")
        << QByteArray("\"a\"\n\"b\"\r\n") << QList<QByteArray>{"\"a\"\n\"b\""};
    QTest::newRow("LF after CR LF starts the next record")
        << QByteArray("\"a\"\r\n\n\"b\"\r\n") << QList<QByteArray>{"\"a\"", "\n\"b\""};
  }
  // setLog without a title look-up only cuts the log, so every record is an item as stored and
  // neither flag is set.
  void split() {
    QFETCH(QByteArray, log);
    QFETCH(QList<QByteArray>, records);
    history::HistoryList list;
    list.setLog(log);
    QCOMPARE(itemsOf(list), asStored(records));
    QVERIFY(!list.titled());
    QVERIFY(!list.tooManyRecords());
    QCOMPARE(itemsOf(history::straightLoad(log, std::nullopt)), asStored(records));
  }

  void capacity_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("tooMany");
    QTest::newRow("exactly the capacity") << records(kCapacity) << false;
    QTest::newRow("the capacity, last without CR LF") << records(kCapacity, "") << false;
    QTest::newRow("one more") << records(kCapacity + 1) << true;
    QTest::newRow("one more, without CR LF") << records(kCapacity + 1, "") << true;
    // The trailing CR ends one more, empty, record past the capacity, so the log counts as too
    // long.
    QTest::newRow("the capacity and a stray CR") << records(kCapacity) + "\r" << true;
  }
  void capacity() {
    QFETCH(QByteArray, log);
    QFETCH(bool, tooMany);
    // Each row runs once without and once with a catalogue; either way the list is cut at
    // kCapacity items.
    for (const Catalogue& catalogue : {Catalogue(), Catalogue(catalogueLines(kCapacity))}) {
      // The warning must be expected before load, which emits it.
      if (!catalogue) expectWarning("no page catalogue");
      const history::HistoryList list = history::HistoryList::load(log, catalogue);
      QCOMPARE(list.tooManyRecords(), tooMany);
      QCOMPARE(list.titled(), catalogue.has_value());
      QCOMPARE(list.size(), kCapacity);
      QCOMPARE(list.text(0), catalogue ? QStringLiteral("Page 1") : QStringLiteral("\"qx1.qx\""));
      // The last kept item is record kCapacity, which is record 12400, whether titled or not.
      QCOMPARE(list.text(kCapacity - 1), catalogue ? QStringLiteral("Page 12400") : QStringLiteral("\"qx12400.qx\""));
    }
  }

  void lookup_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QList<QByteArray>>("items");
    QTest::newRow("visits in order, a repeat listed again")
        << crlf({"\"qx010005.qx\"", "\"qx010006.qx\"", "\"qx010005.qx\""})
        << QList<QByteArray>{"Capacitors|qx010005.qx", "Inductors|qx010006.qx", "Capacitors|qx010005.qx"};
    QTest::newRow("a page not in the catalogue adds nothing")
        << crlf({"\"qx010005.qx\"", "\"qx990001.qx\"", "\"qx010006.qx\""})
        << QList<QByteArray>{"Capacitors|qx010005.qx", "Inductors|qx010006.qx"};
    // Entries 3 and 6 share one name, so a single record yields two items.
    QTest::newRow("duplicate catalogue names each list")
        << crlf({"\"qx070012.qx\""})
        << QList<QByteArray>{"Transformers|qx070012.qx", "Transformers, part 2|qx070012.qx"};
    // Matching ignores case, and the page shown is the catalogue's spelling.
    QTest::newRow("upper-case record") << crlf({"\"QX070012.QX\""})
                                       << QList<QByteArray>{"Transformers|qx070012.qx",
                                                            "Transformers, part 2|qx070012.qx"};
    QTest::newRow("upper-case catalogue name")
        << crlf({"\"qx030001.qx\""}) << QList<QByteArray>{"Upper name|QX030001.QX"};
    // The Windows-1252 letters 0xC4 and 0xE4 match each other as upper and lower case.
    QTest::newRow("Windows-1252 letters of either case")
        << crlf({"\"\xC4NDERUNG.QX\""}) << QList<QByteArray>{"\xC4nderungen|\xE4nderung.qx"};
    // "a.qx" lies inside "qxa.qx", so one record matches entries 4 and 5, listed in catalogue
    // order.
    QTest::newRow("a name inside another, in catalogue order")
        << crlf({"\"qxa.qx\""}) << QList<QByteArray>{"The a page|a.qx", "Start page|qxa.qx"};
    QTest::newRow("two names in one record, in catalogue order")
        << crlf({"\"qx010006.qx\"\"qx010005.qx\""})
        << QList<QByteArray>{"Capacitors|qx010005.qx", "Inductors|qx010006.qx"};
    QTest::newRow("a name twice in one record lists once")
        << crlf({"\"qx010005.qx qx010005.qx\""}) << QList<QByteArray>{"Capacitors|qx010005.qx"};
    // As the rows show, spaces are trimmed and then the first character is passed over even if it
    // is no quote. "qx010005.qx" and "  qx010006.qx  " lose their 'q' and miss. Only
    // "xqx010005.qx" still holds a whole name.
    QTest::newRow("record without quotes: the first character is passed over")
        << crlf({"qx010005.qx", "  qx010006.qx  ", "xqx010005.qx"}) << QList<QByteArray>{"Capacitors|qx010005.qx"};
    // Entry 7's name is matched after trimming, but histPage keeps the spaces it has in the
    // catalogue.
    QTest::newRow("catalogue name trimmed, kept as stored")
        << crlf({"\"qx020001.qx\""}) << QList<QByteArray>{"Spaced name|  qx020001.qx  "};
    // Everything after the second TAB is the title, further TABs included.
    QTest::newRow("title with a TAB") << crlf({"\"qx040001.qx\""})
                                      << QList<QByteArray>{"Title\twith a TAB|qx040001.qx"};
    // Entry 11 has an empty name, which ends the look-up, so entry 12 never matches.
    QTest::newRow("names after the first empty one are not looked at")
        << crlf({"\"qx090001.qx\""}) << QList<QByteArray>{};
    // When titled, a record that names no catalogue page adds no item at all.
    QTest::newRow("blank, spaces-only and one-character records")
        << crlf({"", "   ", "\"", " \" "}) << QList<QByteArray>{};
    QTest::newRow("last record without CR LF") << QByteArray("\"qx010005.qx\"\r\n\"qx010006.qx\"")
                                               << QList<QByteArray>{"Capacitors|qx010005.qx", "Inductors|qx010006.qx"};
  }
  void lookup() {
    QFETCH(QByteArray, log);
    QFETCH(QList<QByteArray>, items);
    const history::HistoryList list = history::HistoryList::load(log, kFiles);
    QVERIFY(list.titled());
    QCOMPARE(itemsOf(list), items);
    QCOMPARE(itemsOf(history::straightLoad(log, kFiles)), items);
  }

  // When the records are listed as they are stored instead of looked up.
  void catalogueNotReadToItsEnd_data() {
    QTest::addColumn<Catalogue>("catalogue");
    QTest::addColumn<bool>("titled");
    QTest::addColumn<bool>("tooManyFiles");
    QTest::addColumn<int>("stoppedAtLine");
    QTest::addColumn<QString>("warning");  // what the reader is not told
    // Without a catalogue there is no status to report, and the missing file is warned about.
    QTest::newRow("absent") << Catalogue() << false << false << 0 << "no page catalogue files.qx";
    QTest::newRow("a page number that does not convert")
        << Catalogue(crlf({"1\tqx010005.qx\tCapacitors", "abc\tqx010006.qx\tInductors"})) << false << false << 2
        << "files.qx line 2 has a page number that does not convert";
    QTest::newRow("a page number out of range")
        << Catalogue(crlf({"1\tqx010005.qx\tCapacitors", "2\tqx010006.qx\tInductors", "32768\tx\ty"})) << false << false
        << 3 << "files.qx line 3 has a page number that does not convert";
    // The user is told "Too many files!".
    QTest::newRow("too many lines") << Catalogue(catalogueLines(kCapacity + 1)) << false << true << 0 << "";
    QTest::newRow("exactly the capacity") << Catalogue(catalogueLines(kCapacity)) << true << false << 0 << "";
    // A line without TABs does not stop reading; the list is still titled.
    QTest::newRow("a line without TABs") << Catalogue(crlf({"1\tqx010005.qx\tCapacitors", "junk"})) << true << false
                                         << 0 << "";
    // An empty catalogue still gives a titled list, but it names nothing, so the list is empty.
    QTest::newRow("empty") << Catalogue(QByteArray()) << true << false << 0 << "";
  }
  void catalogueNotReadToItsEnd() {
    QFETCH(Catalogue, catalogue);
    QFETCH(bool, titled);
    QFETCH(bool, tooManyFiles);
    QFETCH(int, stoppedAtLine);
    QFETCH(QString, warning);
    // The log holds one name from kFiles and one from catalogueLines, so titled rows can match
    // either.
    const QByteArray log = crlf({"\"qx010005.qx\"", "\"qx1.qx\""});
    if (!warning.isEmpty()) expectWarning(warning);
    const history::HistoryList list = history::HistoryList::load(log, catalogue);
    QCOMPARE(list.titled(), titled);
    // A status exists exactly when a catalogue was given, whether or not it was read to its end.
    QCOMPARE(list.catalogueStatus().has_value(), catalogue.has_value());
    if (catalogue) {
      QCOMPARE(list.catalogueStatus()->tooMany, tooManyFiles);
      QCOMPARE(list.catalogueStatus()->stoppedAtLine, stoppedAtLine);
    }
    if (!titled) {
      QCOMPARE(itemsOf(list), asStored({"\"qx010005.qx\"", "\"qx1.qx\""}));
    } else {
      // Whatever the catalogue names, no record is listed as it is stored.
      for (int i = 0; i < list.size(); ++i) QVERIFY(!list.histPage(i).isEmpty());
    }
    // Whatever the row, the step-by-step list must agree item for item.
    QCOMPARE(itemsOf(list), itemsOf(history::straightLoad(log, catalogue)));
  }

  void pageToOpen_data() {
    QTest::addColumn<Catalogue>("catalogue");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("page");
    // With a catalogue, the page to open is the catalogue's name, trimmed and in its own spelling.
    QTest::newRow("title: the catalogue name") << Catalogue(kFiles) << QByteArray("\"qx010005.qx\"") << "qx010005.qx";
    QTest::newRow("title: the catalogue name trimmed")
        << Catalogue(kFiles) << QByteArray("\"qx020001.qx\"") << "qx020001.qx";
    QTest::newRow("title: the catalogue's spelling, not the record's")
        << Catalogue(kFiles) << QByteArray("\"qx030001.qx\"") << "QX030001.QX";
    QTest::newRow("record: without its quotation marks")
        << Catalogue() << QByteArray("\"qx010005.qx\"") << "qx010005.qx";
    QTest::newRow("record: trimmed") << Catalogue() << QByteArray("  \"qxa.qx\" ") << "qxa.qx";
    // Without a catalogue, the record is trimmed, stripped of its quotes and decoded as
    // Windows-1252, so byte 0xE4 becomes 'ä'.
    QTest::newRow("record: Windows-1252") << Catalogue() << QByteArray("\"\xE4.qx\"") << QString::fromUtf8("ä.qx");
    // An empty quoted record leaves nothing to open, so the result is an empty string.
    QTest::newRow("record: nothing to open") << Catalogue() << QByteArray("\"\"") << "";
  }
  void pageToOpen() {
    QFETCH(Catalogue, catalogue);
    QFETCH(QByteArray, record);
    QFETCH(QString, page);
    if (!catalogue) expectWarning("no page catalogue");
    const history::HistoryList list = history::HistoryList::load(record + "\r\n", catalogue);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.pageToOpen(0), page);
    // An index past the end, or a negative one, gives an empty string rather than failing.
    QCOMPARE(list.pageToOpen(1), QString());
    QCOMPARE(list.pageToOpen(-1), QString());
  }

  // A second opening starts afresh: nothing of the first list is left.
  void reloaded() {
    history::HistoryList list = history::HistoryList::load(crlf({"\"qx010005.qx\""}), kFiles);
    QCOMPARE(list.size(), 1);
    // Assigning a fresh load replaces the list, so the first load's item does not linger.
    list = history::HistoryList::load(crlf({"\"qx010005.qx\"", "\"qx010006.qx\""}), kFiles);
    QCOMPARE(itemsOf(list), (QList<QByteArray>{"Capacitors|qx010005.qx", "Inductors|qx010006.qx"}));
    // setLog comes first and lookUpTitles after it. Looking up with no catalogue lists the new log
    // as stored and clears the title flag.
    list.setLog(crlf({"\"qx010006.qx\""}));
    // Expected before lookUpTitles, which emits the warning.
    expectWarning("no page catalogue");
    list.lookUpTitles(std::nullopt);
    QCOMPARE(itemsOf(list), asStored({"\"qx010006.qx\""}));
    QVERIFY(!list.titled());
  }

  // Small random logs and catalogues over a few letters, so names often lie inside each
  // other and inside records, in either case, with quotation marks, spaces, CRs and LFs.
  void sameAsStraightOnRandomData() {
    // Absent catalogues and bad numbers would warn at random, so the category's warnings are
    // switched off; the scope guard turns them back on even if a check fails.
    QLoggingCategory::setFilterRules(QStringLiteral("tavrin.history.warning=false"));
    const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    // A fixed seed makes any disagreement repeat on the next run.
    QRandomGenerator rnd(61101);
    static const QByteArray kNameLetters = "aAbB.\xE4\xC4 ";
    static const QByteArray kRecordLetters = "aAbB.\xE4\xC4 \"\n";
    for (int round = 0; round < 400; ++round) {
      QByteArray files;
      const int lines = int(rnd.bounded(0, 40));
      for (int k = 1; k <= lines; ++k) {
        // In 2 lines in 100 the line is blank, in 2 more the name is empty, and the rest get a
        // name of 1 to 4 letters with title "Tk".
        const int kind = int(rnd.bounded(100));
        if (kind < 2)
          files += "\r\n";  // a blank line: an empty name that ends the look-up
        else if (kind < 4)
          files += QByteArray::number(k) + "\t\tno name\r\n";
        else
          files += QByteArray::number(k) + '\t' + randomText(rnd, kNameLetters, 1, 4) + "\tT" + QByteArray::number(k) +
                   "\r\n";
      }
      // About one catalogue in 50 ends in a line whose page number does not convert.
      if (rnd.bounded(50) == 0) files += "x\ty\tz\r\n";  // a number that does not convert
      QByteArray log;
      // Up to 29 records of 0 to 10 characters each. One record in 20 ends in a lone CR, one in 20
      // has no end, and the rest end in CR LF.
      for (int n = int(rnd.bounded(0, 30)); n > 0; --n) {
        log += randomText(rnd, kRecordLetters, 0, 10);
        const int end = int(rnd.bounded(20));
        log += end == 0 ? "\r" : end == 1 ? "" : "\r\n";
      }
      // About one round in 20 runs without a catalogue.
      const Catalogue catalogue = rnd.bounded(20) == 0 ? Catalogue() : Catalogue(files);
      compareWithStraight(log, catalogue);
    }
  }

  // Course-like data: every page visited several times in a random order, some in capitals,
  // some not in the catalogue, some blank; the messy catalogue has shared and empty names.
  void sameAsStraightOnCourseData_data() {
    QTest::addColumn<bool>("messy");
    QTest::newRow("clean catalogue") << false;
    QTest::newRow("messy catalogue") << true;
  }
  void sameAsStraightOnCourseData() {
    QFETCH(bool, messy);
    coursedata::Options options;
    options.pages = 1500;
    options.words = 10;
    options.longestList = 5;
    options.messy = messy;
    const QByteArray files = coursedata::generate(options).filesQx;
    QRandomGenerator rnd(4242);
    QByteArray log;
    // 3000 records stay under kCapacity, so nothing is cut off and every record is compared.
    for (int n = 0; n < 3000; ++n) {
      // Kind 0 (1 in 50) upper-cases the name, kind 1 uses a name that is not in the qx form, and
      // kind 2 writes a blank record.
      const int kind = int(rnd.bounded(50));
      const int module = int(rnd.bounded(1, 25));
      // Module 7 and number 12 give "qx070012.qx": two digits, then four, zero-padded.
      QByteArray name = "qx" + QByteArray::number(module).rightJustified(2, '0') +
                        QByteArray::number(rnd.bounded(1, 70)).rightJustified(4, '0') + ".qx";
      if (kind == 0) name = name.toUpper();
      if (kind == 1) name = "mod07c.qx";
      log += kind == 2 ? "\r\n" : '"' + name + "\"\r\n";
    }
    compareWithStraight(log, files);
  }
};

// Runs the tests without a GUI application object, since nothing here is shown on screen.
QTEST_GUILESS_MAIN(TestHistoryList)
#include "test_historylist.moc"
