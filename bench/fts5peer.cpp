/*
 * Builds an in-memory SQLite FTS5 table with one row per page holding that page's words, and
 * answers the course's queries with it. The constructor walks each word's page list, appends the
 * word to the text of every page it names, and records per page one order key for each word added.
 * The qxfirst function hands SQLite the key of the first matched word, and search sorts the rows
 * by it to match the course's order. The two prepared queries stay open for the object's life and
 * are reset after every search.
 */
#include "fts5peer.h"

#include "logic/search/searchquery.h"
#include "logic/text/textrules.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// ROW and DONE count as success beside OK, so this can also wrap sqlite3_step; any other code
// throws with SQLite's message.
void check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Binding a pointer of type "fts5_api_ptr" to SELECT fts5(?1) makes FTS5 write its API into it; if
// it is still null afterwards, FTS5 is not built into this SQLite.
fts5_api* fts5Api(sqlite3* db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* stmt = nullptr;
  check(db, sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &stmt, nullptr), "fts5()");
  sqlite3_bind_pointer(stmt, 1, &api, "fts5_api_ptr", nullptr);
  sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (!api) throw std::runtime_error("no FTS5 in this SQLite");
  return api;
}

// qxfirst(pages): the order key of the first token that matched the first phrase.
void qxFirst(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* ctx, int, sqlite3_value**) {
  const auto* peer = static_cast<const Fts5Peer*>(api->xUserData(fts));
  Fts5PhraseIter iter;
  int column = -1;
  int offset = -1;
  // Column and token offset of the first hit of phrase 0, the first term; if no hit is reported
  // they stay -1.
  api->xPhraseFirst(fts, 0, &iter, &column, &offset);
  const std::int64_t page = api->xRowid(fts);
  // A row whose offset cannot be mapped keeps the largest key and sorts last. The offset counts
  // tokens in the row's text, which was built in the same order as keys[page].
  std::int64_t key = std::numeric_limits<std::int64_t>::max();
  if (column == 0 && offset >= 0 && page >= 1 && page < std::int64_t(peer->keys.size()) &&
      size_t(offset) < peer->keys[size_t(page)].size())
    key = peer->keys[size_t(page)][size_t(offset)];
  sqlite3_result_int64(ctx, key);
}

// FTS5's query syntax for a term: a quoted prefix, lower case for its case folding.
std::string ftsPrefix(const QByteArray& term) {
  // A quote inside the term is doubled to escape it in FTS5's string syntax; for example Ohm
  // becomes "ohm"*.
  std::string s = "\"";
  for (char c : term) {
    if (c == '"') s += '"';
    s += char(std::tolower(static_cast<unsigned char>(c)));
  }
  return s + "\"*";
}

}  // namespace

Fts5Peer::Fts5Peer(const search::PageTable& pages, const search::WordTable& words) {
  // prefix='1 2 3' adds indexes for prefixes of 1, 2 and 3 characters; BEGIN lets every insert
  // commit at once.
  check(db_, sqlite3_open(":memory:", &db_), "open");
  check(db_,
        sqlite3_exec(db_,
                     "CREATE VIRTUAL TABLE pages USING fts5(words, prefix='1 2 3');"
                     "BEGIN;",
                     nullptr, nullptr, nullptr),
        "create");
  // This object is the function's user data, read back in qxFirst through xUserData.
  check(db_, fts5Api(db_)->xCreateFunction(fts5Api(db_), "qxfirst", this, qxFirst, nullptr), "qxfirst");

  // Per page, its words in the file's order and each word's key (line, place in list).
  std::vector<std::string> text(search::kCapacity + 1);
  // Indexed by page number from 1 to kCapacity; index 0 stays unused.
  keys.assign(search::kCapacity + 1, {});
  // The last word number added to each page, so a page named twice in one word's list gets the
  // word only once.
  std::vector<int> lastWord(search::kCapacity + 1, 0);
  for (int k = 1; k <= search::kCapacity; ++k) {
    const QByteArrayView word = textrules::trimSpaces(words.word(k));
    if (word.isEmpty()) continue;
    QByteArrayView list = words.pages(k);
    // The list is split on tabs; place counts every entry, including those that are not page
    // numbers.
    for (std::int64_t place = 0; !list.isEmpty(); ++place) {
      const qsizetype tab = list.indexOf('\t');
      const auto p = search::toPageNumber(tab < 0 ? list : list.first(tab));
      list = tab < 0 ? QByteArrayView() : list.sliced(tab + 1);
      if (!p || lastWord[*p] == k) continue;
      lastWord[*p] = k;
      if (!text[*p].empty()) text[*p] += ' ';
      text[*p].append(word.data(), size_t(word.size()));
      // Word number in the high 32 bits, place in the low ones, so keys sort by word first, then
      // by place: word 3 at place 5 gives 12884901893.
      const std::int64_t key = (std::int64_t(k) << 32) | place;
      keys[*p].push_back(key);
    }
  }
  sqlite3_stmt* insert = nullptr;
  check(db_, sqlite3_prepare_v2(db_, "INSERT INTO pages(rowid, words) VALUES(?1, ?2)", -1, &insert, nullptr),
        "prepare insert");
  for (int p = 1; p <= search::kCapacity; ++p) {
    // Pages with no words, or with no file in files.qx, get no row and cannot be found.
    if (text[p].empty() || pages.file(p).isEmpty()) continue;
    sqlite3_bind_int(insert, 1, p);
    sqlite3_bind_text(insert, 2, text[p].data(), int(text[p].size()), SQLITE_STATIC);
    check(db_, sqlite3_step(insert), "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  // After the commit, FTS5's 'optimize' command merges the index before any query runs.
  check(db_, sqlite3_exec(db_, "COMMIT; INSERT INTO pages(pages) VALUES('optimize');", nullptr, nullptr, nullptr),
        "commit");
  check(db_,
        sqlite3_prepare_v2(db_, "SELECT rowid, qxfirst(pages) FROM pages WHERE pages MATCH ?1", -1, &ordered_, nullptr),
        "prepare query");
  check(db_, sqlite3_prepare_v2(db_, "SELECT rowid FROM pages WHERE pages MATCH ?1", -1, &unordered_, nullptr),
        "prepare query");
}

Fts5Peer::~Fts5Peer() {
  sqlite3_finalize(ordered_);
  sqlite3_finalize(unordered_);
  sqlite3_close(db_);
}

// Returns false and leaves found untouched when the input has no words; otherwise clears found. A
// missing term leaves found empty, and two terms are joined with AND as prefixes.
bool Fts5Peer::search(QStringView input, std::vector<int>& found, bool ordered) {
  const search::Query q = search::parseQuery(input);
  if (q.words == 0) return false;
  found.clear();
  if (!q.first || (q.words == 2 && !q.second)) return true;
  std::string match = ftsPrefix(*q.first);
  if (q.words == 2) match += " AND " + ftsPrefix(*q.second);
  if (!ordered) {
    // SQLITE_TRANSIENT makes SQLite copy match, which ends when this call returns.
    sqlite3_bind_text(unordered_, 1, match.data(), int(match.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(unordered_) == SQLITE_ROW) found.push_back(sqlite3_column_int(unordered_, 0));
    sqlite3_reset(unordered_);
    return true;
  }
  rows_.clear();
  sqlite3_bind_text(ordered_, 1, match.data(), int(match.size()), SQLITE_TRANSIENT);
  while (sqlite3_step(ordered_) == SQLITE_ROW)
    rows_.emplace_back(sqlite3_column_int64(ordered_, 1), sqlite3_column_int(ordered_, 0));
  sqlite3_reset(ordered_);
  // Rows are (key, page) pairs, so they sort by the qxfirst key, with ties going by page number;
  // the unordered path keeps SQLite's rowid order.
  std::sort(rows_.begin(), rows_.end());
  for (const auto& row : rows_) found.push_back(row.second);
  return true;
}
