#pragma once
// Where a highlight lies in a page's text, told so that it is found again after the page has
// changed: the words themselves, some words on either side, and the offsets (the quote and the
// position selectors of a Web Annotation). The text is the page's text nodes in document order,
// joined; offsets count UTF-16 units in it.
//
// A highlight is placed on the words it was made on, or not at all: a page that changed so much
// around the words that they cannot be told apart from other words leaves it unplaced, and the
// reader says it was not found.
//
// Placing works on the text with every run of white space made one space (markup and line
// breaks differ between the screen classes' variants and between versions of a page):
// 1. every place the quote occurs as it is, each scored by how well the words before and after
//    it agree with the kept ones; the kept offsets choose between places that score alike;
// 2. failing that, the places where the quote occurs with at most a quarter of its characters
//    changed (a typo fixed, a word changed), near the kept offsets first, then anywhere, scored
//    the same way, and the quote's changes counted against it.
// The words on a side agree fully when they are as kept; when words were put in between, the
// kept ones found a little further off, nearly unchanged, count for half, and the words right
// next to the quote, when a dozen characters or more of them are as kept, count for their share.
// The best place is taken if its score reaches kLeastScore. A quote that occurs as it is but
// has neither the words before nor those after it kept is not placed: the same sentence
// elsewhere on the page is other words.
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace highlights {

// Characters of context kept on either side of the quote.
inline constexpr int kContext = 32;
// The least score (0 to 1) at which a highlight is placed: the quote as it is with the words on
// one side of it as they were, or a quote changed a little with the words on both sides kept.
inline constexpr double kLeastScore = 0.75;

// A range of a page's text, [start, end) in UTF-16 units.
struct TextRange {
  qsizetype start = 0;
  qsizetype end = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// What is kept of a highlight to find it again.
struct Selector {
  QString exact;        // the words highlighted, as the text had them
  QString prefix;       // up to kContext characters before them, white space made single spaces
  QString suffix;       // up to kContext characters after them, the same
  qsizetype start = 0;  // the offsets the range had in the text it was made in
  qsizetype end = 0;
  friend bool operator==(const Selector&, const Selector&) = default;
};

// A page's text, made ready to describe and place many highlights in.
class PageText {
 public:
  explicit PageText(QString text);

  const QString& text() const { return text_; }

  // The selector of `range` (cut to the text; never splitting a surrogate pair); nothing for a
  // range that holds no more than white space.
  std::optional<Selector> describe(TextRange range) const;
  // Where `selector` lies in this text; nothing when it cannot be placed with confidence.
  std::optional<TextRange> place(const Selector& selector) const;

 private:
  struct Candidate;
  // The score of a place, 0 to 1; exact when it reaches `atLeast`, else below it.
  double scoreOf(const Candidate& c, QStringView prefix, QStringView suffix, double atLeast) const;

  QString text_;
  QString folded_;               // the text with each run of white space one space
  std::vector<qsizetype> from_;  // for each character of folded_, its offset in text_
};

// `text` with each run of white space (new lines, tabs, no-break spaces) one space.
QString folded(QStringView text);

// The least number of single-character insertions, deletions and changes that make `pattern`
// into some part of `text` ending at each offset: for every end e (1..text.size()) whose count
// is at most `most`, e and the count, in order of e.
struct Ending {
  qsizetype end = 0;
  int errors = 0;
};
std::vector<Ending> approximateEnds(QStringView pattern, QStringView text, int most);

}  // namespace highlights
