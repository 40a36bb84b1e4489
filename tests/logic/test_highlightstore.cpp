// The highlights kept over runs: what the store keeps, the file it keeps them in (on the POSIX
// file system), the notes' line breaks through it, and files it must leave alone.
#include "logic/highlights/highlightexport.h"
#include "logic/highlights/highlights.h"
#include "posix/posixfilesystem.h"
#include "support/files.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using highlights::Highlight;
using highlights::Highlights;
using highlights::Selector;

namespace {

// Returns only the permission bits of the file, masked with 0777, or 0 when stat fails, so a
// missing file can never compare equal to the 0600 expected in keptOverRuns.
mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Base that exported annotation sources are built on; annotationsReadBack checks that a page's
// name is appended to it directly.
const QString kBase = QStringLiteral("http://127.0.0.1:8642/qx_cbt/qx2/");

// Parsed with milliseconds so that times written to the file and read back compare equal; it is
// the same instant that line() writes as text for both created and modified.
const QDateTime kMade = QDateTime::fromString(QStringLiteral("2026-12-12T17:24:30.123Z"), Qt::ISODateWithMs);

// A selector quoting `exact` with fixed context on both sides, positioned from start to start plus
// the quote's length; for example "Ohm" at 3 spans 3 to 6.
Selector selectorOf(const QString& exact, qsizetype start) {
  return {exact, QStringLiteral("before it "), QStringLiteral(" after it"), start, start + exact.size()};
}

// One record line, as the store writes it.
QByteArray line(const QString& id, const QString& page,
                const QString& rest = QStringLiteral("\tWords\tb \t a\tA note")) {
  // Fields are joined by TABs: id, page, start 10, end 15, created, modified, then `rest`, whose
  // default adds the words, the context before and after, and a note, ten fields in all. The rows
  // below change or drop one of these, and the final newline is what "cut short" chops.
  return (id + '\t' + page + "\t10\t15\t2026-12-12T17:24:30.123Z\t2026-12-12T17:24:30.123Z" + rest + '\n').toUtf8();
}

}  // namespace

// Every test builds its own store over path_ in a temporary directory, reading and writing through
// the POSIX file system.
class TestHighlightStore : public QObject {
  Q_OBJECT
 private slots:
  // QTest runs init before each test function, so no test sees a file left by another.
  void init() {
    QVERIFY(dir_.isValid());
    // pathIn gives the store's file inside the user folder; the folder is not created here, which
    // lets refusedAdditions check that a refused addition creates no file.
    path_ = Highlights::pathIn(dir_.path() + "/user/");
    QFile::remove(path_);
    // The folder row makes path_ a directory, which QFile::remove leaves in place, so the whole
    // user folder is removed as well.
    QDir(dir_.path() + "/user").removeRecursively();
  }

  // What a highlight holds comes back whole in the next run: line breaks, TABs, backslashes and
  // control characters in the quote, its context and a note of several paragraphs.
  void keptOverRuns() {
    Highlights store(files_, path_);
    // Loading when there is no file succeeds and starts the store empty.
    QVERIFY(store.load());
    // Holds the characters the file must escape: a newline, a TAB, a literal backslash followed by
    // n, a control character, CR LF, and an emoji outside the BMP.
    const Selector awkward{QStringLiteral("two\nlines\twith a \\n in them 😀"), QStringLiteral("back\\slash \x01 "),
                           QStringLiteral(" end\r\n"), 40, 70};
    const Result<QUuid> a = store.add(u"qx070012.qx#top", awkward,
                                      QStringLiteral("First paragraph.\r\n\r\nSecond, with a \\ and a\ttab.\n"), kMade);
    QVERIFY(a);
    const Result<QUuid> b = store.add(u"mod03d.qx", selectorOf(QStringLiteral("Capacitance"), 5), {}, kMade);
    QVERIFY(b);
    QCOMPARE(store.find(*a)->page, QStringLiteral("qx070012.qx"));
    QCOMPARE(store.find(*b)->page, QStringLiteral("qx030001.qx"));  // the module's entry page
    // The note is tidied: CR LF becomes LF and the trailing line break is dropped.
    QCOMPARE(store.find(*a)->note, QStringLiteral("First paragraph.\n\nSecond, with a \\ and a\ttab."));
    // The file is created readable and writable by its owner only.
    QCOMPARE(modeOf(path_), mode_t(0600));
    const QByteArray bytes = readFile(path_);
    QCOMPARE(bytes.count('\n'), 3);  // the header and a line each
    // Newlines, TABs, CRs, backslashes and 0x01 are written as escapes, while the emoji stays as
    // plain UTF-8 bytes; real TABs separate the fields, and the note ends the line.
    QVERIFY(
        bytes.contains("\ttwo\\nlines\\twith a \\\\n in them \xf0\x9f\x98\x80\tback\\\\slash \\x01 \t end\\r\\n\t"
                       "First paragraph.\\n\\nSecond, with a \\\\ and a\\ttab.\n"));

    Highlights next(files_, path_);
    QVERIFY(next.load());
    // A second store reading the same file gets equal highlights, so decoding gives back what
    // encoding wrote.
    QCOMPARE(next.all(), store.all());
  }

  void notesChangedAndHighlightsRemoved() {
    Highlights store(files_, path_);
    QVERIFY(store.load());
    const QUuid id = *store.add(u"qx070012.qx", selectorOf(QStringLiteral("Ohm"), 3), QStringLiteral("old"), kMade);
    const QByteArray before = readFile(path_);
    QVERIFY(store.setNote(id, QStringLiteral("  old \n"), kMade.addSecs(60)));  // the same note once tidied
    // A note that is the same once tidied leaves the file byte for byte, so neither the note nor
    // the modified time was rewritten.
    QCOMPARE(readFile(path_), before);
    QVERIFY(store.setNote(id, QStringLiteral("new\nlines"), kMade.addSecs(60)));
    // setNote keeps the creation time and moves only the modified time to the time it is given.
    QCOMPARE(store.find(id)->created, kMade);
    QCOMPARE(store.find(id)->modified, kMade.addSecs(60));
    // setNote with an id the store does not hold returns false.
    QVERIFY(!store.setNote(QUuid::createUuid(), QStringLiteral("none"), kMade));
    QVERIFY(store.remove(id));
    QCOMPARE(store.size(), 0);
    // Removing the last highlight leaves the file holding only its header line; the file itself is
    // not deleted.
    QCOMPARE(readFile(path_), QByteArray("tavrin highlights 1\n"));
  }

  // Each row names one reason an addition is refused: a start page or a media page is not a page
  // to read, a quote of white space only, and a quote one character over kLongestQuote.
  void refusedAdditions_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("exact");
    QTest::newRow("start page") << "qxa.qx"
                                << "words";
    QTest::newRow("media page") << "fig0701.qx"
                                << "words";
    QTest::newRow("only white space") << "qx070012.qx"
                                      << " \n ";
    QTest::newRow("longer than a highlight") << "qx070012.qx" << QString(highlights::kLongestQuote + 1, u'w');
  }
  void refusedAdditions() {
    QFETCH(QString, page);
    QFETCH(QString, exact);
    Highlights store(files_, path_);
    QVERIFY(store.load());
    QVERIFY(!store.add(page, selectorOf(exact, 0), {}, kMade));
    QCOMPARE(store.size(), 0);
    // A refused addition writes nothing, not even the header.
    QVERIFY(!QFile::exists(path_));
  }

  // By page in the order of their offsets; in course order by the catalogue's lines, the pages
  // it does not list after them by name.
  void listedByPageAndInCourseOrder() {
    Highlights store(files_, path_);
    QVERIFY(store.load());
    // Dereferences the Result without checking it, since every addition in this test is to a page
    // that is accepted.
    const auto add = [&](const char16_t* page, qsizetype start) {
      return *store.add(QStringView(page), selectorOf(QStringLiteral("w"), start), {}, kMade);
    };
    const QUuid unlisted = add(u"qx990001.qx", 1);
    const QUuid late = add(u"qx070012.qx", 50);
    const QUuid early = add(u"qx070012.qx", 5);
    const QUuid first = add(u"qx030002.qx", 9);
    const QUuid alsoUnlisted = add(u"glossary.qx", 2);
    // The fragment is ignored when matching the page, and highlights are sorted by offset, so
    // early (5) comes before late (50) although it was added after it.
    const std::vector<Highlight> page = store.onPage(u"qx070012.qx#x");
    QCOMPARE(page.size(), size_t(2));
    QCOMPARE(page[0].id, early);
    QCOMPARE(page[1].id, late);
    // Each catalogue line holds a number, a page and a title separated by TABs, ending in CR LF.
    const reading::CourseCatalogue catalogue =
        reading::CourseCatalogue::read("1\tqx030002.qx\tCharge\r\n2\tqx070012.qx\tOhm's law in practice\r\n");
    QList<QUuid> order;
    for (const highlights::HighlightRow& row : store.rows(catalogue)) order << row.highlight.id;
    // Listed pages come first in catalogue order, then unlisted ones by name, so glossary.qx comes
    // before qx990001.qx.
    QCOMPARE(order, (QList<QUuid>{first, early, late, alsoUnlisted, unlisted}));
    QCOMPARE(store.rows(catalogue)[1].title, QStringLiteral("Ohm's law in practice"));
    // Each row carries the catalogue's title for its page and a module number.
    QCOMPARE(store.rows(catalogue)[1].module, 7);
  }

  // \x escapes only characters that are not printable, and needs two hex digits after it.
  void escapes_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "words" << true << "words";
    QTest::newRow("escapes") << "a\\nb\\tc\\rd\\\\e\\x01\\x7f" << true << "a\nb\tc\rd\\e\x01\x7f";
    QTest::newRow("a lone backslash at the end") << "a\\" << false << "";
    QTest::newRow("an unknown escape") << "a\\q" << false << "";
    QTest::newRow("\\x of a printable character") << "\\x41" << false << "";
    QTest::newRow("\\x cut short") << "\\x0" << false << "";
  }
  void escapes() {
    QFETCH(QString, field);
    QFETCH(bool, valid);
    const std::optional<QString> text = highlights::highlightfile::unescaped(field);
    QCOMPARE(text.has_value(), valid);
    // Invalid fields must be rejected outright; their text column is never read.
    if (!valid) return;
    QTEST(*text, "text");
    // escaped must give back the same field, so every valid row is written in exactly the form
    // escaped produces.
    QCOMPARE(highlights::highlightfile::escaped(*text), field);
  }

  // A file that cannot be used is left as it is, said once, and takes no change.
  void filesThatCannotBeUsedAreLeftAlone_data() {
    // "<huge>" and "<folder>" are markers that the test body turns into an oversized file or a
    // directory rather than writing them as file contents.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    const QString id = QStringLiteral("6f1c2d3e-4b5a-4c6d-8e7f-8091a2b3c4d5");
    const QByteArray header("tavrin highlights 1\n");
    QTest::newRow("newer") << QByteArray("tavrin highlights 2\n") << "written by a newer version of Tavrin (format 2";
    // chopped(1) removes the final newline, so the file ends partway through a record.
    QTest::newRow("cut short") << header + line(id, "qx070012.qx").chopped(1) << "line 2: it ends inside a line";
    QTest::newRow("too few fields") << header + line(id, "qx070012.qx", "\tWords")
                                    << "line 2: a highlight has 7 fields";
    QTest::newRow("not an id") << header + line("6f1c", "qx070012.qx") << "line 2: not the id of a highlight";
    QTest::newRow("not a page") << header + line(id, "qxa.qx") << "line 2: not the name of a page to read";
    QTest::newRow("a bad escape") << header + line(id, "qx070012.qx", "\tWords\tb\ta\tA \\q note")
                                  << "line 2: a backslash that escapes nothing";
    QTest::newRow("no words") << header + line(id, "qx070012.qx", "\t\tb\ta\tnote") << "line 2: not the words";
    QTest::newRow("huge") << QByteArray("<huge>") << "larger than";
    QTest::newRow("a folder") << QByteArray("<folder>") << "it is a folder";
  }
  void filesThatCannotBeUsedAreLeftAlone() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QVERIFY(QDir().mkpath(dir_.path() + "/user"));
    if (bytes == "<folder>") {
      QVERIFY(QDir().mkpath(path_));
    } else if (bytes == "<huge>") {
      QFile file(path_);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(highlights::highlightfile::kLargest + 1));  // sparse: no disk taken
    } else {
      QVERIFY(writeFile(path_, bytes));
    }
    // The size is taken before loading, to show afterwards that the file was not rewritten.
    const qint64 size = QFileInfo(path_).size();
    // The load must log this warning, naming the file and ending with the reason; QTest fails the
    // test if the expected message never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(path_) +
                                                          " is kept as it is and not used this run: .*" +
                                                          QRegularExpression::escape(why)));
    Highlights store(files_, path_);
    const Done loaded = store.load();
    QVERIFY(!loaded);
    QVERIFY2(loaded.error().contains(why), qPrintable(loaded.error()));
    // After a failed load the store stays unusable, so later additions fail too, and their error
    // names the file.
    QVERIFY(!store.usable());
    QCOMPARE(store.size(), 0);
    const Result<QUuid> added = store.add(u"qx070012.qx", selectorOf(QStringLiteral("Ohm"), 3), {}, kMade);
    QVERIFY(!added);
    QVERIFY2(added.error().contains(path_), qPrintable(added.error()));
    // A folder has no file size worth comparing, and the sparse huge file is checked by size alone
    // rather than read.
    if (bytes != "<folder>") QCOMPARE(QFileInfo(path_).size(), size);
    if (bytes != "<folder>" && bytes != "<huge>") QCOMPARE(readFile(path_), bytes);
  }

  // Exported as Web Annotations and imported into an empty store: the same highlights. Over the
  // store it came from, and a second time, it changes nothing.
  void annotationsReadBack() {
    Highlights store(files_, path_);
    QVERIFY(store.load());
    // Quotes, a backslash and a blank line in the note exercise the escaping used in the JSON.
    QVERIFY(store.add(u"qx070012.qx", selectorOf(QStringLiteral("Ohm's law"), 7),
                      QStringLiteral("One.\n\nTwo, with \"quotes\" and \\."), kMade));
    // An empty prefix and a quote that spans a line break and holds an emoji.
    QVERIFY(store.add(u"qx030002.qx", {QStringLiteral("two\nlines 😀"), {}, QStringLiteral(" end"), 0, 12}, {},
                      kMade.addSecs(1)));
    QVERIFY(store.add(u"qx990001.qx", selectorOf(QStringLiteral("unlisted"), 3), QStringLiteral("n"), kMade));
    const reading::CourseCatalogue catalogue = reading::CourseCatalogue::read("1\tqx030002.qx\tCharge\r\n");
    const QByteArray json = highlights::annotations::write(store.rows(catalogue), kBase);
    // A page's source is the base followed by its name.
    QVERIFY(json.contains("\"source\": \"http://127.0.0.1:8642/qx_cbt/qx2/qx030002.qx\""));
    const QString exported = dir_.filePath(QStringLiteral("highlights.json"));
    QVERIFY(writeFile(exported, json));

    // This store's folder does not exist yet; loading still succeeds, starting empty.
    const QString otherPath = dir_.filePath(QStringLiteral("other/highlights.txt"));
    Highlights other(files_, otherPath);
    QVERIFY(other.load());
    const Result<Highlights::Merged> merged = other.importFrom(exported);
    QVERIFY2(merged, qPrintable(merged.error()));
    QCOMPARE(merged->added, 3);
    // Each imported highlight equals the original, id included.
    for (const Highlight& h : store.all()) QVERIFY(other.find(h.id) && *other.find(h.id) == h);

    const QByteArray kept = readFile(path_);
    const Result<Highlights::Merged> over = store.importFrom(exported);
    QVERIFY(over);
    QCOMPARE(over->unchanged, 3);
    QCOMPARE(over->added + over->replaced, 0);
    // Importing into the store the export came from counts all three as unchanged and leaves its
    // file byte for byte.
    QCOMPARE(readFile(path_), kept);
    const Result<Highlights::Merged> twice = other.importFrom(exported);
    QVERIFY(twice);
    QCOMPARE(twice->added, 0);
    // A second import matches by id, so it adds nothing and the store still holds three.
    QCOMPARE(other.size(), 3);
  }

  // Merged by id: the one changed later wins, whichever side it is on.
  void theLaterChangeWins() {
    Highlights store(files_, path_);
    QVERIFY(store.load());
    const QUuid id = *store.add(u"qx070012.qx", selectorOf(QStringLiteral("Ohm"), 3), QStringLiteral("here"), kMade);
    QVERIFY(store.setNote(id, QStringLiteral("here, later"), kMade.addSecs(100)));
    // The stored copy was modified at +100 s; the imports below are at +50 s, which loses, and
    // +200 s, which replaces it.
    Highlight earlier = *store.find(id);
    earlier.note = QStringLiteral("imported, earlier");
    earlier.modified = kMade.addSecs(50);
    Highlight later = earlier;
    later.note = QStringLiteral("imported, later");
    later.modified = kMade.addSecs(200);
    QCOMPARE(store.merge({earlier})->unchanged, 1);
    QCOMPARE(store.find(id)->note, QStringLiteral("here, later"));
    QCOMPARE(store.merge({later})->replaced, 1);
    QCOMPARE(store.find(id)->note, QStringLiteral("imported, later"));
    // The replacement is written to the file, so a new store reads the imported note.
    Highlights next(files_, path_);
    QVERIFY(next.load());
    QCOMPARE(next.find(id)->note, QStringLiteral("imported, later"));
  }

  void importsThatAreNotHighlights_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("notAdded");
    // One valid annotation with a urn:uuid id, a creation time, a source URL and both a quote
    // selector and a position selector; each row below spoils one part of it.
    const QByteArray good =
        "{\"id\":\"urn:uuid:6f1c2d3e-4b5a-4c6d-8e7f-8091a2b3c4d5\",\"type\":\"Annotation\","
        "\"created\":\"2026-12-12T17:24:30.123Z\",\"target\":{\"source\":\"http://x/qx_cbt/qx2/qx070012.qx\","
        "\"selector\":[{\"type\":\"TextQuoteSelector\",\"exact\":\"Ohm\"},"
        "{\"type\":\"TextPositionSelector\",\"start\":1,\"end\":4}]}}";
    QTest::newRow("not JSON") << QByteArray("Module: 7\n") << false << 0;
    QTest::newRow("no collection") << QByteArray("{\"type\":\"Person\"}") << false << 0;
    QTest::newRow("a list of one") << "[" + good + "]" << true << 0;
    QTest::newRow("a start page") << "[" + QByteArray(good).replace("qx070012.qx", "qxa.qx") + "]" << true << 1;
    QTest::newRow("no quote") << "[" + QByteArray(good).replace("\"Ohm\"", "\" \"") + "]" << true << 1;
    // With start 1 and end 1 the position covers no characters.
    QTest::newRow("no position") << "[" + QByteArray(good).replace("\"end\":4", "\"end\":1") + "]" << true << 1;
    QTest::newRow("a fraction") << "[" + QByteArray(good).replace("\"end\":4", "\"end\":4.5") + "]" << true << 1;
    QTest::newRow("no id") << "[" + QByteArray(good).replace("urn:uuid:6f1c", "urn:uuid:xx") + "]" << true << 1;
    QTest::newRow("no time") << "[" + QByteArray(good).replace("2026-12-12T", "yesterday") + "]" << true << 1;
  }
  void importsThatAreNotHighlights() {
    QFETCH(QByteArray, json);
    QFETCH(bool, read);
    QFETCH(int, notAdded);
    const QString file = dir_.filePath(QStringLiteral("import.json"));
    QVERIFY(writeFile(file, json));
    Highlights store(files_, path_);
    QVERIFY(store.load());
    const Result<Highlights::Merged> merged = store.importFrom(file);
    // Only a file that is not JSON, or not a collection, fails as a whole; a bad annotation inside
    // a good file is counted in notAdded instead.
    QCOMPARE(bool(merged), read);
    if (!read) return;
    QCOMPARE(merged->notAdded, notAdded);
    // With one annotation per file, added and notAdded always sum to one.
    QCOMPARE(merged->added, 1 - notAdded);
  }

  // The Markdown shows every text as it is: nothing in a note, a quote or a title is markup.
  void markdown() {
    Highlight h;
    h.page = QStringLiteral("qx070012.qx");
    h.selector.exact = QStringLiteral("V = I * R\n  [the law]");
    h.note = QStringLiteral("# not a heading\n    not code <b>1.</b> _x_\n\nNext `para`");
    Highlight plain = h;
    plain.selector.exact = QStringLiteral("Plain");
    plain.note.clear();
    // Both rows share a title and module, so the output has a single heading.
    const QByteArray md = highlights::markdown::write(
        {{h, QStringLiteral("Ohm's law & <i>you</i>"), 7, 1}, {plain, QStringLiteral("Ohm's law & <i>you</i>"), 7, 1}});
    // Every text is wrapped in the Unicode isolate marks U+2068 and U+2069, and Markdown
    // punctuation is backslash-escaped. Line breaks inside a paragraph become backslash hard
    // breaks, leading spaces are dropped so indented text is not read as code, and quote lines
    // start with "> ". The plain highlight shows only its quote because its note is empty.
    QCOMPARE(QString::fromUtf8(md), QString::fromUtf16(u"# Highlights and notes from Tavrin\n"
                                                       "\n"
                                                       "## Module 7: \u2068Ohm\\'s law \\& \\<i\\>you\\<\\/i\\>\u2069\n"
                                                       "\n"
                                                       "> \u2068V \\= I \\* R\u2069\\\n"
                                                       "> \u2068\\[the law\\]\u2069\n"
                                                       "\n"
                                                       "\u2068\\# not a heading\u2069\\\n"
                                                       "\u2068not code \\<b\\>1\\.\\<\\/b\\> \\_x\\_\u2069\n"
                                                       "\n"
                                                       "\u2068Next \\`para\\`\u2069\n"
                                                       "\n"
                                                       "> \u2068Plain\u2069\n"));
  }

  // A highlight listed twice keeps its first line.
  void aRepeatedIdKeepsItsFirstLine() {
    const QString id = QStringLiteral("6f1c2d3e-4b5a-4c6d-8e7f-8091a2b3c4d5");
    // Decodes bytes directly with no file: two records share an id, and only the first is kept.
    const Result<std::vector<Highlight>> decoded = highlights::highlightfile::decode(
        QByteArray("tavrin highlights 1\n") + line(id, "qx070012.qx") + line(id, "qx030002.qx"));
    QVERIFY(decoded);
    QCOMPARE(decoded->size(), size_t(1));
    QCOMPARE(decoded->front().page, QStringLiteral("qx070012.qx"));
  }

 private:
  // Removed with its contents when the test object is destroyed.
  QTemporaryDir dir_;
  // Set in init to the store's file under the temporary directory.
  QString path_;
  PosixFileSystem files_;
};

QTEST_APPLESS_MAIN(TestHighlightStore)
#include "test_highlightstore.moc"
