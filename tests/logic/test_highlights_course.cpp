// Highlights on the sample course, found again after the corrections a course gets: every
// sentence of every module page highlighted, then placed in the page with a paragraph added
// before it, with a typo in it fixed, with its markup and white space changed, in the page's
// other screen-class variants, and with the sentence removed. Nearly all must land on exactly
// their words, none on other words, and none of the removed ones anywhere.
#include "logic/highlights/anchoring.h"
#include "logic/pages/readingpages.h"
#include "support/coursepages.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using highlights::PageText;
using highlights::Selector;
using highlights::TextRange;

namespace {

// The `nth` place (from 0) that `words` occur in `text` with any white space between them.
std::optional<TextRange> occurrence(const QString& text, const QString& words, int nth) {
  QString pattern;
  for (const QString& word : words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
    if (!pattern.isEmpty()) pattern += QStringLiteral("\\s+");
    pattern += QRegularExpression::escape(word);
  }
  const QRegularExpression re(pattern);
  int seen = 0;
  for (qsizetype from = 0;;) {
    const QRegularExpressionMatch m = re.match(text, from);
    if (!m.hasMatch()) return std::nullopt;
    if (seen++ == nth) return TextRange{m.capturedStart(), m.capturedEnd()};
    from = m.capturedStart() + 1;
  }
}

// How many times `words` occur before `range` in `text` (with any white space between them).
int occurrencesBefore(const QString& text, const QString& words, TextRange range) {
  for (int nth = 0;; ++nth) {
    const std::optional<TextRange> at = occurrence(text, words, nth);
    if (!at || at->start >= range.start) return nth;
  }
}

struct Tally {
  int placed = 0;  // on exactly the words meant
  int wrong = 0;   // on other words
  int notFound = 0;
  QStringList wrongOnes;
  QStringList notFoundOnes;

  void count(const std::optional<TextRange>& got, const std::optional<TextRange>& meant, const QString& what) {
    if (!got) {
      ++notFound;
      if (meant && notFoundOnes.size() < 5) notFoundOnes << what;
    } else if (meant && *got == *meant) {
      ++placed;
    } else {
      ++wrong;
      if (wrongOnes.size() < 10) wrongOnes << what;
    }
  }
  int total() const { return placed + wrong + notFound; }
};

}  // namespace

class TestHighlightsCourse : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QString why;
    const std::optional<QString> made = coursepages::make(dir_.path(), &why);
    QVERIFY2(made, qPrintable(why));
    const QDir pages(*made);
    const QRegularExpression modulePage(QStringLiteral("^qx\\d{6}\\.qx$"));
    for (const QString& name : pages.entryList({QStringLiteral("*.qx")}, QDir::Files, QDir::Name)) {
      QFile file(pages.filePath(name));
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QString html = QString::fromUtf8(file.readAll());
      const QString kept = reading::keptName(name);
      if (kept != name)
        variants_[kept].push_back(html);
      else if (modulePage.match(name).hasMatch())
        pages_[name] = html;
    }
    QVERIFY(pages_.size() > 150);
    QVERIFY(variants_.size() >= 3 * 24);
  }

  // A paragraph added at the top of the page, or before every paragraph, and the markup and
  // white space changed around every sentence: each highlight on the same words in the new text.
  void correctedPages_data() {
    QTest::addColumn<int>("correction");
    QTest::newRow("a paragraph added before") << 0;
    QTest::newRow("markup and white space changed") << 1;
    QTest::newRow("a paragraph added before each") << 2;
  }
  void correctedPages() {
    QFETCH(int, correction);
    Tally tally;
    for (const auto& [name, html] : pages_) {
      QString changed = html;
      if (correction == 0) {
        changed.replace(QLatin1String("<main>\n"),
                        QLatin1String("<main>\n<p>This paragraph was added when the course was revised, "
                                      "after the first students had read it.</p>\n"));
      } else if (correction == 2) {
        changed.replace(QLatin1String("<p"), QLatin1String("<p>A new paragraph comes first.</p>\n<p"));
      } else {
        changed.replace(QLatin1String("<p>"), QLatin1String("<div class=\"para\">\n    <span>"));
        changed.replace(QLatin1String("<p class="), QLatin1String("<div class="));
        changed.replace(QLatin1String("</p>"), QLatin1String("</span>\n  </div>"));
        changed.replace(QLatin1String("<b>"), QLatin1String("<strong>\n"));
        changed.replace(QLatin1String("</b>"), QLatin1String("</strong>"));
        changed.replace(QLatin1String(". "), QLatin1String(".\n      "));
      }
      measure(coursepages::textOf(html), coursepages::textOf(changed), name, tally);
    }
    report(tally);
    QCOMPARE(tally.wrong, 0);
    QVERIFY2(tally.placed * 100 >= tally.total() * 95, qPrintable(QString::number(tally.placed)));
  }

  // The highlights made on a page are placed in each of its screen-class variants.
  void variants() {
    Tally tally;
    for (const auto& [name, htmls] : variants_) {
      const auto page = pages_.find(name);
      if (page == pages_.end()) continue;
      for (const QString& variant : htmls)
        measure(coursepages::textOf(page->second), coursepages::textOf(variant), name, tally);
    }
    report(tally);
    QVERIFY(tally.total() > 1000);
    QCOMPARE(tally.wrong, 0);
    QVERIFY2(tally.placed * 100 >= tally.total() * 95, qPrintable(QString::number(tally.placed)));
  }

  // A highlight made while the page had a typo in the sentence, placed after the typo is fixed.
  void typoFixed() {
    Tally tally;
    for (const auto& [name, html] : pages_) {
      const QString text = coursepages::textOf(html);
      for (const TextRange& sentence : coursepages::sentencesOf(text)) {
        // The typo: a letter in the middle of the sentence written twice.
        qsizetype at = (sentence.start + sentence.end) / 2;
        while (at < sentence.end && !text[at].isLetter()) ++at;
        if (at == sentence.end || sentence.end - sentence.start < 8) continue;
        QString typo = text;
        typo.insert(at, text[at]);
        const std::optional<Selector> selector = PageText(typo).describe({sentence.start, sentence.end + 1});
        QVERIFY(selector);
        tally.count(PageText(text).place(*selector), sentence, name + ": " + selector->exact);
      }
    }
    report(tally);
    QCOMPARE(tally.wrong, 0);
    QVERIFY2(tally.placed * 100 >= tally.total() * 95, qPrintable(QString::number(tally.placed)));
  }

  // The sentence is taken out of the page, or its whole paragraph, or the sentence while
  // paragraphs are added around every other: the highlight is found nowhere.
  void sentenceRemoved_data() {
    QTest::addColumn<int>("removal");
    QTest::newRow("the sentence") << 0;
    QTest::newRow("its paragraph") << 1;
    QTest::newRow("the sentence, paragraphs added") << 2;
  }
  void sentenceRemoved() {
    QFETCH(int, removal);
    Tally tally;
    for (const auto& [name, html] : pages_) {
      const QString text = coursepages::textOf(html);
      const PageText before(text);
      for (const TextRange& sentence : coursepages::sentencesOf(text)) {
        QString removed = text;
        qsizetype start = sentence.start;
        qsizetype end = sentence.end;
        if (removal == 1) {
          start = removed.lastIndexOf(u'\n', start) + 1;
          end = removed.indexOf(u'\n', end);
          if (end < 0) end = removed.size();
        } else {
          while (end < removed.size() && removed[end] == u' ') ++end;
        }
        removed.remove(start, end - start);
        if (removal == 2) removed.replace(u'\n', QStringLiteral("\nA new paragraph comes first.\n"));
        const std::optional<Selector> selector = before.describe(sentence);
        QVERIFY(selector);
        tally.count(PageText(removed).place(*selector), std::nullopt, name + ": " + selector->exact);
      }
    }
    report(tally);
    QVERIFY(tally.total() > 1000);
    QCOMPARE(tally.notFound, tally.total());
  }

 private:
  // Every sentence of `before` highlighted and placed in `after`, where the words it means are
  // the same occurrence of the same words.
  static void measure(const QString& before, const QString& after, const QString& name, Tally& tally) {
    const PageText from(before);
    const PageText to(after);
    for (const TextRange& sentence : coursepages::sentencesOf(before)) {
      const std::optional<Selector> selector = from.describe(sentence);
      QVERIFY(selector);
      const std::optional<TextRange> meant =
          occurrence(after, selector->exact, occurrencesBefore(before, selector->exact, sentence));
      tally.count(to.place(*selector), meant, name + ": " + selector->exact);
    }
  }

  static void report(const Tally& tally) {
    qInfo("%d highlights: %d on their words, %d not found, %d on other words", tally.total(), tally.placed,
          tally.notFound, tally.wrong);
    for (const QString& wrong : tally.wrongOnes) qInfo("  on other words: %s", qPrintable(wrong));
    for (const QString& lost : tally.notFoundOnes) qInfo("  not found: %s", qPrintable(lost));
  }

  QTemporaryDir dir_;
  std::map<QString, QString> pages_;                  // the module pages by name: their HTML
  std::map<QString, std::vector<QString>> variants_;  // by the name they are kept under
};

QTEST_APPLESS_MAIN(TestHighlightsCourse)
#include "test_highlights_course.moc"
