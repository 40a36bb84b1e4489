// The course search at full capacity: 12400 pages, 12400 words. Loading and every query
// run side by side with the peers they are judged against: the plain search
// (ReferenceSearch) and SQLite FTS5 with a prefix index. Before anything is timed, all
// three must return the same pages in the same order for every query.
#include "fts5peer.h"
#include "support/coursedata.h"

#include "logic/search/datafiles.h"
#include "logic/search/searchengine.h"
#include "posix/posixfilesystem.h"
#include "support/referencesearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// One letter, two longer prefixes, a whole word and two inputs of two terms, each run against all
// three searches.
const char* const kQueries[] = {"a", "re", "res", "resistor", "re s", "ohm law"};

// Members are destroyed in reverse order, so the three searches go before the tables they were
// built from, and the temporary folder goes last.
struct Fixture {
  QByteArray filesQx, wordsQx;
  QTemporaryDir dir;
  QString filesPath, wordsPath;
  search::PageTable pages;
  search::WordTable words;
  std::unique_ptr<search::SearchEngine> engine;
  std::unique_ptr<search::ReferenceSearch> reference;
  std::unique_ptr<Fts5Peer> fts5;
};
// Points at main's fixture, which lives until main returns; every benchmark reaches the data
// through it.
Fixture* fx = nullptr;
PosixFileSystem files;  // the data files read as the program reads them

// A failed open or short write ends the program, so no benchmark reads a partial file.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
}

// ---- loading ----

void loadTables(benchmark::State& state) {
  // Only the parsing of the two in-memory files is timed; no search is built.
  for (auto _ : state) {
    auto pages = search::PageTable::read(fx->filesQx);
    auto words = search::WordTable::read(fx->wordsQx);
    benchmark::DoNotOptimize(pages);
    benchmark::DoNotOptimize(words);
  }
}

// Parsing plus the engine's construction, so the difference from load/tables is the cost of
// building the engine.
void loadEngine(benchmark::State& state) {
  for (auto _ : state) {
    auto pages = search::PageTable::read(fx->filesQx);
    auto words = search::WordTable::read(fx->wordsQx);
    search::SearchEngine engine(pages, words);
    benchmark::DoNotOptimize(engine);
  }
}

// As load/engine, but the bytes come from the files main wrote, so reading them from disk is
// inside the time.
void loadEngineFromDisk(benchmark::State& state) {
  for (auto _ : state) {
    auto pages = search::PageTable::read(*search::readWholeFile(files, fx->filesPath));
    auto words = search::WordTable::read(*search::readWholeFile(files, fx->wordsPath));
    search::SearchEngine engine(pages, words);
    benchmark::DoNotOptimize(engine);
  }
}

// Includes creating the in-memory database, inserting every page and optimizing the index.
void loadFts5(benchmark::State& state) {
  for (auto _ : state) {
    auto pages = search::PageTable::read(fx->filesQx);
    auto words = search::WordTable::read(fx->wordsQx);
    Fts5Peer fts5(pages, words);
    benchmark::DoNotOptimize(&fts5);
  }
}

// ---- queries ----

template <typename Search>
void runQuery(benchmark::State& state, const QString& input, Search search) {
  // Reused across iterations; after the loop it holds the last result, whose size becomes the
  // "pages" counter.
  std::vector<int> found;
  for (auto _ : state) {
    search(input, found);
    benchmark::DoNotOptimize(found.data());
    // Makes the writes into found count as observed, so the search cannot be dropped.
    benchmark::ClobberMemory();
  }
  state.counters["pages"] = double(found.size());
}

// Each result is compared element by element with the plain search, so pages and order must both
// agree. A mismatch is reported and the loop goes on to the remaining queries.
bool sameEverywhere() {
  bool same = true;
  for (const char* q : kQueries) {
    const QString input = QString::fromLatin1(q);
    std::vector<int> ref, eng, fts;
    fx->reference->search(input, ref);
    fx->engine->search(input, eng);
    fx->fts5->search(input, fts);
    std::fprintf(stderr, "  \"%s\": %zu pages\n", q, ref.size());
    if (eng != ref || fts != ref) {
      std::fprintf(stderr, "  \"%s\": engine %zu pages, FTS5 %zu pages, not the same as the plain search\n", q,
                   eng.size(), fts.size());
      same = false;
    }
  }
  return same;
}

void describeData() {
  long entries = 0;
  int longest = 0;
  for (int k = 1; k <= search::kCapacity; ++k) {
    // The number of tab characters in word k's page list, taken as its count of page entries.
    const int n = int(fx->words.pages(k).count('\t'));
    entries += n;
    longest = std::max(longest, n);
  }
  std::fprintf(stderr, "files.qx %lld bytes, words.qx %lld bytes; %ld page entries, longest list %d\n",
               static_cast<long long>(fx->filesQx.size()), static_cast<long long>(fx->wordsQx.size()), entries,
               longest);
  // For each prefix, the number of words beginning with it and their page entries: the work a
  // prefix search faces.
  for (const char* prefix : {"a", "re", "res"}) {
    int matching = 0;
    long hits = 0;
    for (int k = 1; k <= search::kCapacity; ++k)
      if (fx->words.word(k).startsWith(prefix)) {
        ++matching;
        hits += fx->words.pages(k).count('\t');
      }
    std::fprintf(stderr, "  words beginning with \"%s\": %d, on %ld page entries\n", prefix, matching, hits);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  Fixture fixture;
  fx = &fixture;
  // Default options give the full-size course; both files go to disk before anything reads them.
  const coursedata::Course course = coursedata::generate({});
  fx->filesQx = course.filesQx;
  fx->wordsQx = course.wordsQx;
  fx->filesPath = fx->dir.filePath("files.qx");
  fx->wordsPath = fx->dir.filePath("words.qx");
  writeFile(fx->filesPath, fx->filesQx);
  writeFile(fx->wordsPath, fx->wordsQx);
  // Read once from the in-memory bytes and shared by the three searches; the load benchmarks parse
  // their own copies.
  fx->pages = search::PageTable::read(fx->filesQx);
  fx->words = search::WordTable::read(fx->wordsQx);
  fx->engine = std::make_unique<search::SearchEngine>(fx->pages, fx->words);
  fx->reference = std::make_unique<search::ReferenceSearch>(fx->pages, fx->words);
  fx->fts5 = std::make_unique<Fts5Peer>(fx->pages, fx->words);

  describeData();
  // A mismatch returns 1 before any benchmark is registered.
  if (!sameEverywhere()) return 1;

  benchmark::RegisterBenchmark("load/tables", loadTables)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("load/engine", loadEngine)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("load/engine_from_disk", loadEngineFromDisk)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("load/fts5", loadFts5)->Unit(benchmark::kMillisecond);
  // Four benchmarks for each query, named like "search/re s/engine". The lambdas hold the input by
  // value and reach fx only when they run. The fts5_rowid_order variant skips qxfirst and the sort
  // and is not checked against the plain search.
  for (const char* q : kQueries) {
    const QString input = QString::fromLatin1(q);
    const std::string name = std::string("search/") + q;
    benchmark::RegisterBenchmark((name + "/reference").c_str(), [input](benchmark::State& s) {
      runQuery(s, input, [](const QString& in, std::vector<int>& out) { fx->reference->search(in, out); });
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/engine").c_str(), [input](benchmark::State& s) {
      runQuery(s, input, [](const QString& in, std::vector<int>& out) { fx->engine->search(in, out); });
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/fts5").c_str(), [input](benchmark::State& s) {
      runQuery(s, input, [](const QString& in, std::vector<int>& out) { fx->fts5->search(in, out); });
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/fts5_rowid_order").c_str(), [input](benchmark::State& s) {
      runQuery(s, input, [](const QString& in, std::vector<int>& out) { fx->fts5->search(in, out, false); });
    })->Unit(benchmark::kMicrosecond);
  }
  // The search window's own benchmark (cmdFTS_Click to a filled list) belongs beside these,
  // in bench_search_window, once frmSearch exists.
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
