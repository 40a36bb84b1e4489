// Highlights found again in a changed text: the bit-parallel search held against the plain
// table, and the places chosen, or refused, for the awkward cases.
#include "logic/highlights/anchoring.h"

#include <QRandomGenerator>
#include <QTest>

using highlights::PageText;
using highlights::Selector;
using highlights::TextRange;

Q_DECLARE_METATYPE(TextRange)

namespace {

// For each end offset, the fewest edits that make `pattern` into a part of `text` ending there.
std::vector<highlights::Ending> plainEnds(QStringView pattern, QStringView text, int most) {
  std::vector<int> column(size_t(pattern.size()) + 1);
  for (size_t i = 0; i < column.size(); ++i) column[i] = int(i);
  std::vector<highlights::Ending> out;
  for (qsizetype j = 1; j <= text.size(); ++j) {
    int diagonal = column[0];
    column[0] = 0;
    for (qsizetype i = 1; i <= pattern.size(); ++i) {
      const int left = column[size_t(i)];
      column[size_t(i)] =
          std::min({left + 1, column[size_t(i) - 1] + 1, diagonal + (pattern[i - 1] == text[j - 1] ? 0 : 1)});
      diagonal = left;
    }
    if (column.back() <= most) out.push_back({j, column.back()});
  }
  return out;
}

QString randomText(QRandomGenerator& random, qsizetype size, QStringView alphabet) {
  QString out;
  for (qsizetype i = 0; i < size; ++i) out += alphabet[random.bounded(int(alphabet.size()))];
  return out;
}

// The range of the `nth` occurrence of `words` in `text`.
TextRange rangeOf(const QString& text, const QString& words, int nth = 0) {
  qsizetype at = text.indexOf(words);
  for (int i = 0; i < nth; ++i) at = text.indexOf(words, at + 1);
  return {at, at + words.size()};
}

}  // namespace

class TestAnchoring : public QObject {
  Q_OBJECT
 private slots:
  void approximateEnds_data() {
    QTest::addColumn<int>("patternSize");
    QTest::addColumn<QString>("alphabet");
    // One block, a block exactly full, and several blocks with the last one partly used; a
    // small alphabet makes many near matches, characters outside Latin-1 take the slow path.
    QTest::newRow("short") << 5 << "ab";
    QTest::newRow("one full block") << 64 << "abc";
    QTest::newRow("two blocks and a bit") << 150 << "abcd";
    QTest::newRow("outside Latin-1") << 70 << QStringLiteral("aβγ€");
  }
  void approximateEnds() {
    QFETCH(int, patternSize);
    QFETCH(QString, alphabet);
    QRandomGenerator random(patternSize);
    for (int round = 0; round < 20; ++round) {
      const QString text = randomText(random, 400, alphabet);
      // A pattern cut from the text and changed a little, so that matches lie under the bound.
      QString pattern = text.mid(random.bounded(400 - patternSize), patternSize);
      for (int e = 0; e < patternSize / 8 + 1; ++e) pattern[random.bounded(patternSize)] = alphabet[0];
      const int most = patternSize / 4;
      const std::vector<highlights::Ending> expected = plainEnds(pattern, text, most);
      const std::vector<highlights::Ending> got = highlights::approximateEnds(pattern, text, most);
      QVERIFY(!expected.empty());
      QCOMPARE(got.size(), expected.size());
      for (size_t i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].end, expected[i].end);
        QCOMPARE(got[i].errors, expected[i].errors);
      }
    }
  }

  void describe_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextRange>("range");
    QTest::addColumn<QString>("exact");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("white space folded in the context, kept in the quote")
        << "One.\n\n  Two  words. Three." << TextRange{8, 18} << "Two  words"
        << "One. "
        << ". Three.";
    QTest::newRow("white space at the ends left out") << "Alpha beta gamma" << TextRange{5, 11} << "beta"
                                                      << "Alpha "
                                                      << " gamma";
    QTest::newRow("context cut at 32 characters")
        << QString(40, u'x') + " quote " + QString(40, u'y') << TextRange{41, 46} << "quote" << QString(31, u'x') + " "
        << " " + QString(31, u'y');
    QTest::newRow("a surrogate pair kept whole")
        << QStringLiteral("a 😀b c") << TextRange{3, 5} << QStringLiteral("😀b") << "a "
        << " c";
  }
  void describe() {
    QFETCH(QString, text);
    QFETCH(TextRange, range);
    const std::optional<Selector> selector = PageText(text).describe(range);
    QVERIFY(selector);
    QTEST(selector->exact, "exact");
    QTEST(selector->prefix, "prefix");
    QTEST(selector->suffix, "suffix");
    QCOMPARE(text.sliced(selector->start, selector->end - selector->start), selector->exact);
  }

  void nothingToDescribe() { QVERIFY(!PageText("a  \n b").describe({1, 4})); }

  void place_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<TextRange>("range");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("found");
    QTest::addColumn<TextRange>("expected");
    const QString page =
        "Ohm's law links voltage and current. The resistance sets their ratio. "
        "A larger resistance passes less current at the same voltage.";
    const TextRange ratio = rangeOf(page, "The resistance sets their ratio.");
    QTest::newRow("unchanged") << page << ratio << page << true << ratio;
    QString moved = "New words open the page. " + page;
    QTest::newRow("text inserted before")
        << page << ratio << moved << true << rangeOf(moved, "The resistance sets their ratio.");
    QString spaced = page;
    spaced.replace(" ", "\n   ");
    QTest::newRow("white space changed everywhere")
        << page << ratio << spaced << true << rangeOf(spaced, "The\n   resistance\n   sets\n   their\n   ratio.");
    QString fixed = page;
    fixed.replace("their ratio", "thier ratio");
    QTest::newRow("typo inside the quote")
        << fixed << rangeOf(fixed, "The resistance sets thier ratio.") << page << true << ratio;
    QString removed = page;
    removed.remove("The resistance sets their ratio. ");
    QTest::newRow("quote removed") << page << ratio << removed << false << TextRange{};
    // The same words twice: the kept context picks the right ones, in either order.
    const QString twice = "Before one: the same words. Between. Before two: the same words. End.";
    QTest::newRow("repeated, the first") << twice << rangeOf(twice, "the same words") << twice << true
                                         << rangeOf(twice, "the same words");
    QTest::newRow("repeated, the second")
        << twice << rangeOf(twice, "the same words", 1) << twice << true << rangeOf(twice, "the same words", 1);
    // The same context too: only the offsets tell them apart.
    const QString alike = QStringLiteral("ab ").repeated(40);
    QTest::newRow("repeated with the same context") << alike << TextRange{57, 59} << alike << true << TextRange{57, 59};
    // The highlighted sentence went; the same sentence stays elsewhere, among other words.
    const QString quoted = "The diode conducts one way.";
    const QString first = "Intro text for the diode section. " + quoted + " Then the transistor comes next. ";
    const QString other = "In the summary at the end we say again: " + quoted + " That closes the chapter.";
    QTest::newRow("same sentence elsewhere, its place gone") << first + other << rangeOf(first, quoted)
                                                             << "Intro text for the diode section. Then the transistor "
                                                                "comes next. " +
                                                                    other
                                                             << false << TextRange{};
    // A sentence like the removed one, right where it was.
    const QString near =
        "The supply gives five volts to the board. The supply gives nine volts to the motor. "
        "Keep the two apart.";
    QString nearRemoved = near;
    nearRemoved.remove("The supply gives five volts to the board. ");
    QTest::newRow("a similar sentence takes the removed one's place")
        << near << rangeOf(near, "The supply gives five volts to the board.") << nearRemoved << false << TextRange{};
    // New paragraphs on both sides: the words right before the quote are all that is left of
    // its context.
    const QString example =
        "Intro to the formula. V = I R\nWorked example. A 10 ohm resistor carries 2 A.\nNext: ohms.";
    QString inserted = example;
    inserted.replace("\nWorked", "\nA paragraph added here.\nWorked").replace("\nNext", "\nAnd one there.\nNext");
    QTest::newRow("new paragraphs around, the words next to it kept")
        << example << rangeOf(example, "A 10 ohm resistor carries 2 A.") << inserted << true
        << rangeOf(inserted, "A 10 ohm resistor carries 2 A.");
    // The changed character shares its first half with the old one.
    const QString smile = QStringLiteral("Some words before the face: smile 😀 and the words after it.");
    QString grin = smile;
    grin.replace(QStringLiteral("😀"), QStringLiteral("😁"));
    QTest::newRow("a surrogate pair changed is taken whole")
        << smile << rangeOf(smile, QStringLiteral("face: smile 😀")) << grin << true
        << rangeOf(grin, QStringLiteral("face: smile 😁"));
    QTest::newRow("the whole text") << "Only this." << TextRange{0, 10} << "Only  this." << true << TextRange{0, 11};
  }
  void place() {
    QFETCH(QString, before);
    QFETCH(TextRange, range);
    QFETCH(QString, after);
    QFETCH(bool, found);
    const std::optional<Selector> selector = PageText(before).describe(range);
    QVERIFY(selector);
    const std::optional<TextRange> placed = PageText(after).place(*selector);
    QCOMPARE(placed.has_value(), found);
    if (found) QTEST(*placed, "expected");
  }
};

QTEST_APPLESS_MAIN(TestAnchoring)
#include "test_anchoring.moc"
