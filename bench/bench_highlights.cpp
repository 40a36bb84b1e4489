// Highlights placed on a course page as the reader will place them when the page arrives: 200
// highlights on the sample course's largest page, the page's text prepared once and each
// highlight placed in it. On the page as they were made ("unchanged": every quote found as it
// is), and on the page corrected ("corrected": a paragraph added at the top, a letter changed
// in every fifth highlight, so that those are found by the approximate search); and 200 single
// words, many of which occur all over the page, once a paragraph is added. Before anything is
// timed, every highlight must land on its words in each.
#include "logic/highlights/anchoring.h"
#include "support/coursepages.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using highlights::PageText;
using highlights::Selector;
using highlights::TextRange;

namespace {

constexpr int kHighlights = 200;

struct Fixture {
  QString page;                     // its name
  QString unchanged, corrected;     // its text, and the corrected one
  QString moved;                    // its text after a paragraph added at the top
  std::vector<Selector> selectors;  // made on the unchanged text
  std::vector<Selector> words;      // single words, made on the unchanged text
};
Fixture* fx = nullptr;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
  }
}

// The largest page of the course by text, the highlights on it (its sentences, then runs of
// three words, until there are 200), and the corrected text.
void prepare(const QString& pagesDir) {
  const QDir pages(pagesDir);
  for (const QString& name : pages.entryList({QStringLiteral("*.qx")}, QDir::Files)) {
    QFile file(pages.filePath(name));
    check(file.open(QIODevice::ReadOnly), "a page cannot be read");
    const QString text = coursepages::textOf(QString::fromUtf8(file.readAll()));
    if (text.size() > fx->unchanged.size()) {
      fx->unchanged = text;
      fx->page = name;
    }
  }
  std::vector<TextRange> ranges = coursepages::sentencesOf(fx->unchanged);
  std::vector<qsizetype> wordStarts;
  for (qsizetype i = 0; i < fx->unchanged.size(); ++i)
    if (!fx->unchanged[i].isSpace() && (i == 0 || fx->unchanged[i - 1].isSpace())) wordStarts.push_back(i);
  for (size_t w = 0; int(ranges.size()) < kHighlights && w + 3 < wordStarts.size(); w += 2) {
    qsizetype end = wordStarts[w + 3];
    while (fx->unchanged[end - 1].isSpace()) --end;
    ranges.push_back({wordStarts[w], end});
  }
  check(int(ranges.size()) >= kHighlights, "the largest page holds fewer than 200 highlights");
  ranges.resize(kHighlights);

  const PageText page(fx->unchanged);
  for (const TextRange& r : ranges) {
    const std::optional<Selector> s = page.describe(r);
    check(s.has_value(), "a highlight cannot be described");
    fx->selectors.push_back(*s);
  }
  // The corrections: a paragraph at the top, then a letter changed in every fifth highlight
  // (from the end, so that the offsets before stay).
  const QString added = QStringLiteral("A paragraph added when the course was revised.\n");
  fx->corrected = fx->unchanged;
  for (int i = kHighlights - 1; i >= 0; i -= 5) {
    const TextRange r = ranges[size_t(i)];
    for (qsizetype at = (r.start + r.end) / 2; at < r.end; ++at) {
      if (!fx->corrected[at].isLetter()) continue;
      fx->corrected[at] = fx->corrected[at] == u'x' ? u'y' : u'x';
      break;
    }
  }
  fx->corrected.prepend(added);
  fx->moved = added + fx->unchanged;
  // Single words, the first 200 of the page: "the" and "a" among them, found all over it.
  const PageText moved(fx->moved);
  for (size_t w = 0; int(fx->words.size()) < kHighlights && w < wordStarts.size(); ++w) {
    qsizetype end = wordStarts[w];
    while (end < fx->unchanged.size() && !fx->unchanged[end].isSpace()) ++end;
    const std::optional<Selector> s = page.describe({wordStarts[w], end});
    check(s.has_value(), "a word cannot be described");
    check(moved.place(*s) == TextRange{s->start + added.size(), s->end + added.size()},
          "a word is not placed on itself once a paragraph is added");
    fx->words.push_back(*s);
  }
  const PageText corrected(fx->corrected);
  for (size_t i = 0; i < fx->selectors.size(); ++i) {
    check(page.place(fx->selectors[i]) == ranges[i], "a highlight is not placed on its words");
    const TextRange moved{ranges[i].start + added.size(), ranges[i].end + added.size()};
    check(corrected.place(fx->selectors[i]) == moved, "a highlight is not placed on its words once corrected");
  }
  std::fprintf(stderr, "page %s: %lld characters of text, %d highlights\n", qPrintable(fx->page),
               static_cast<long long>(fx->unchanged.size()), kHighlights);
}

void placeAll(benchmark::State& state, const QString& text, const std::vector<Selector>& selectors) {
  for (auto _ : state) {
    const PageText page(text);
    int placed = 0;
    for (const Selector& s : selectors) placed += page.place(s).has_value() ? 1 : 0;
    benchmark::DoNotOptimize(placed);
  }
  state.counters["highlights"] = kHighlights;
}

void BM_unchanged(benchmark::State& state) { placeAll(state, fx->unchanged, fx->selectors); }
void BM_corrected(benchmark::State& state) { placeAll(state, fx->corrected, fx->selectors); }
void BM_words(benchmark::State& state) { placeAll(state, fx->moved, fx->words); }
BENCHMARK(BM_unchanged)->Name("place 200/unchanged")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_corrected)->Name("place 200/corrected")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_words)->Name("place 200/single words")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  QTemporaryDir dir;
  check(dir.isValid(), "no temporary folder");
  QString why;
  const std::optional<QString> pages = coursepages::make(dir.path(), &why);
  check(pages.has_value(), qPrintable(why));
  Fixture fixture;
  fx = &fixture;
  prepare(*pages);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
