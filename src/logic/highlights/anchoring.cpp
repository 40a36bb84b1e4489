#include "logic/highlights/anchoring.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdint>

namespace highlights {

namespace {

// The most places of a quote scored in full.
constexpr size_t kMostScored = 16;

// How far from the kept offsets a changed quote is looked for first, before the whole text.
constexpr qsizetype kNear = 1024;

// The fewest characters next to the quote that count as its context kept when those further
// off changed.
constexpr qsizetype kLeastRun = 12;

// How far from the quote its kept context is looked for when the words next to it changed.
constexpr qsizetype kFurthest = 512;

bool isSpace(QChar c) { return c.isSpace(); }

// The text folded, and for each folded character the offset it came from.
void fold(QStringView text, QString& out, std::vector<qsizetype>* from) {
  out.clear();
  out.reserve(text.size());
  if (from) {
    from->clear();
    from->reserve(size_t(text.size()));
  }
  bool inSpace = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (isSpace(c)) {
      if (inSpace) continue;
      inSpace = true;
      out += QLatin1Char(' ');
    } else {
      inSpace = false;
      out += c;
    }
    if (from) from->push_back(i);
  }
}

QStringView trimmedSpaces(QStringView s) {
  while (!s.isEmpty() && s.front() == u' ') s = s.sliced(1);
  while (!s.isEmpty() && s.back() == u' ') s.chop(1);
  return s;
}

// The edit distance of two short texts (the contexts).
int distance(QStringView a, QStringView b) {
  std::vector<int> row(size_t(b.size()) + 1);
  for (size_t j = 0; j < row.size(); ++j) row[j] = int(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = int(i);
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const int up = row[size_t(j)];
      row[size_t(j)] = std::min({up + 1, row[size_t(j) - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row.back();
}

// How well `found` agrees with the kept context `kept`, 0 to 1: 1 when equal, 0 at a quarter of
// it changed or worse (unrelated texts share about half; texts that share a phrase, more).
double agreement(QStringView kept, QStringView found) {
  if (kept == found) return 1.0;
  const double same = 1.0 - double(distance(kept, found)) / double(kept.size());
  return std::clamp((same - 0.75) * 4.0, 0.0, 1.0);
}

// The pattern's characters as bit masks, 64 characters to a block (Myers' bit-parallel edit
// distance, in blocks after Hyyrö).
class Masks {
 public:
  explicit Masks(QStringView pattern) : blocks_(int((pattern.size() + 63) / 64)) {
    masks_.assign(size_t(blocks_), 0);  // id 0: a character not in the pattern
    ids_.fill(0);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
      int id = idOf(pattern[i]);
      if (id == 0) {
        id = int(masks_.size()) / blocks_;
        masks_.resize(masks_.size() + size_t(blocks_), 0);
        if (pattern[i].unicode() < ids_.size())
          ids_[pattern[i].unicode()] = std::int16_t(id);
        else
          others_.insert(pattern[i].unicode(), id);
      }
      masks_[size_t(id * blocks_) + size_t(i / 64)] |= std::uint64_t(1) << (i % 64);
    }
  }
  int blocks() const { return blocks_; }
  int idOf(QChar c) const {
    const char16_t u = c.unicode();
    return u < ids_.size() ? ids_[u] : others_.value(u, 0);
  }
  const std::uint64_t* of(int id) const { return &masks_[size_t(id * blocks_)]; }

 private:
  int blocks_;
  std::array<std::int16_t, 256> ids_{};
  QHash<char16_t, int> others_;
  std::vector<std::uint64_t> masks_;
};

}  // namespace

QString folded(QStringView text) {
  QString out;
  fold(text, out, nullptr);
  return out;
}

std::vector<Ending> approximateEnds(QStringView pattern, QStringView text, int most) {
  std::vector<Ending> out;
  const qsizetype m = pattern.size();
  if (m == 0 || most < 0) return out;
  const Masks masks(pattern);
  const int blocks = masks.blocks();
  std::vector<std::uint64_t> pv(size_t(blocks), ~std::uint64_t(0));
  std::vector<std::uint64_t> mv(size_t(blocks), 0);
  const std::uint64_t lastBit = std::uint64_t(1) << ((m - 1) % 64);
  constexpr std::uint64_t kTop = std::uint64_t(1) << 63;
  qsizetype score = m;  // the last row: the whole pattern against nothing
  for (qsizetype j = 0; j < text.size(); ++j) {
    const std::uint64_t* eqs = masks.of(masks.idOf(text[j]));
    int hin = 0;  // the first row costs nothing anywhere: the match may start at any offset
    for (int b = 0; b < blocks; ++b) {
      std::uint64_t eq = eqs[b];
      const std::uint64_t p = pv[size_t(b)];
      const std::uint64_t n = mv[size_t(b)];
      const std::uint64_t xv = eq | n;
      if (hin < 0) eq |= 1;
      const std::uint64_t xh = (((eq & p) + p) ^ p) | eq;
      std::uint64_t ph = n | ~(xh | p);
      std::uint64_t mh = p & xh;
      const std::uint64_t high = b == blocks - 1 ? lastBit : kTop;
      const int hout = (ph & high) ? 1 : (mh & high) ? -1 : 0;
      ph <<= 1;
      mh <<= 1;
      if (hin < 0)
        mh |= 1;
      else if (hin > 0)
        ph |= 1;
      pv[size_t(b)] = mh | ~(xv | ph);
      mv[size_t(b)] = ph & xv;
      hin = hout;
    }
    score += hin;
    if (score <= most) out.push_back({j + 1, int(score)});
  }
  return out;
}

struct PageText::Candidate {
  qsizetype start = 0;  // in folded_
  qsizetype end = 0;
  int errors = 0;
  double quote = 1.0;  // 1 less the share of the quote changed
  double score = 0.0;
};

PageText::PageText(QString text) : text_(std::move(text)) { fold(text_, folded_, &from_); }

std::optional<Selector> PageText::describe(TextRange range) const {
  qsizetype start = std::clamp<qsizetype>(range.start, 0, text_.size());
  qsizetype end = std::clamp<qsizetype>(range.end, start, text_.size());
  // The folded characters the range covers, without white space at its ends.
  auto fs = qsizetype(std::lower_bound(from_.cbegin(), from_.cend(), start) - from_.cbegin());
  auto fe = qsizetype(std::lower_bound(from_.cbegin(), from_.cend(), end) - from_.cbegin());
  while (fs < fe && folded_[fs] == u' ') ++fs;
  while (fe > fs && folded_[fe - 1] == u' ') --fe;
  if (fs == fe) return std::nullopt;
  // Never half a surrogate pair at either end.
  if (folded_[fs].isLowSurrogate() && fs > 0) --fs;
  if (folded_[fe - 1].isHighSurrogate() && fe < folded_.size()) ++fe;
  start = from_[size_t(fs)];
  end = from_[size_t(fe - 1)] + 1;
  qsizetype ps = std::max<qsizetype>(0, fs - kContext);
  if (ps > 0 && folded_[ps].isLowSurrogate()) --ps;
  qsizetype se = std::min(folded_.size(), fe + kContext);
  if (se < folded_.size() && folded_[se].isLowSurrogate()) ++se;
  Selector out;
  out.exact = text_.sliced(start, end - start);
  out.prefix = folded_.sliced(ps, fs - ps);
  out.suffix = folded_.sliced(fe, se - fe);
  out.start = start;
  out.end = end;
  return out;
}

double PageText::scoreOf(const Candidate& c, QStringView prefix, QStringView suffix, double atLeast) const {
  const QStringView all(folded_);
  const auto nextTo = [&](QStringView kept, bool before) {
    return before ? all.first(c.start).last(std::min(c.start, kept.size()))
                  : all.sliced(c.end).first(std::min(all.size() - c.end, kept.size()));
  };
  const auto adjacent = [&](QStringView kept, bool before) -> std::optional<double> {
    if (kept.isEmpty()) return std::nullopt;
    const QStringView next = nextTo(kept, before);
    const double agreed = agreement(kept, next);
    if (agreed == 1.0) return agreed;
    // The words right next to the quote kept, those further off changed (a paragraph put in
    // before the quote's own): the share kept, from a few words on.
    qsizetype run = 0;
    while (run < next.size() &&
           (before ? kept[kept.size() - 1 - run] == next[next.size() - 1 - run] : kept[run] == next[run]))
      ++run;
    return run >= kLeastRun ? std::max(agreed, double(run) / double(kept.size())) : agreed;
  };
  // Words put in between (a paragraph added, a sentence rewritten): the kept context a little
  // further off, nearly unchanged, counts for half.
  const auto further = [&](QStringView kept, bool before, double agreed) {
    const QStringView near = before ? all.first(c.start).last(std::min(c.start, kFurthest))
                                    : all.sliced(c.end).first(std::min(all.size() - c.end, kFurthest));
    int fewest = -1;
    for (const Ending& e : approximateEnds(kept, near, int(kept.size() / 16)))
      if (fewest < 0 || e.errors < fewest) fewest = e.errors;
    return fewest < 0 ? agreed : std::max(agreed, 0.5 * (1.0 - double(fewest) / double(kept.size())));
  };
  const auto combined = [&](std::optional<double> p, std::optional<double> s) {
    if (!p && !s) return c.quote;  // the quote was the whole text
    if (!p) p = s;
    if (!s) s = p;
    return 0.5 * c.quote + 0.25 * *p + 0.25 * *s;
  };
  std::optional<double> p = adjacent(prefix, true);
  std::optional<double> s = adjacent(suffix, false);
  // Looked for further off only where that could count, and could make the place's score.
  const auto most = [](std::optional<double> v) { return v ? std::optional(std::max(*v, 0.5)) : v; };
  if ((p && *p < 0.5) || (s && *s < 0.5)) {
    if (combined(most(p), most(s)) < atLeast) return combined(p, s);
    if (p && *p < 0.5) p = further(prefix, true, *p);
    if (s && *s < 0.5) s = further(suffix, false, *s);
  }
  return combined(p, s);
}

std::optional<TextRange> PageText::place(const Selector& selector) const {
  const QString quoteFolded = folded(selector.exact);
  const QStringView quote = trimmedSpaces(quoteFolded);
  if (quote.isEmpty() || folded_.isEmpty()) return std::nullopt;
  const QString prefixFolded = folded(selector.prefix);
  const QString suffixFolded = folded(selector.suffix);
  const QStringView prefix = prefixFolded;
  const QStringView suffix = suffixFolded;

  // The best place so far; of places alike in words and context, the nearer to where the
  // highlight was.
  std::optional<Candidate> chosen;
  const auto consider = [&](Candidate c) {
    c.score = scoreOf(c, prefix, suffix, chosen ? std::max(kLeastScore, chosen->score - 1e-9) : kLeastScore);
    if (c.score < kLeastScore) return;
    const auto away = [&](const Candidate& x) { return std::abs(from_[size_t(x.start)] - selector.start); };
    if (!chosen || c.score > chosen->score + 1e-9 || (c.score > chosen->score - 1e-9 && away(c) < away(*chosen)))
      chosen = c;
  };
  const auto placed = [&]() -> std::optional<TextRange> {
    if (!chosen) return std::nullopt;
    // An approximate match may begin or end between the halves of a surrogate pair: the pair
    // is taken whole.
    qsizetype start = from_[size_t(chosen->start)];
    qsizetype end = from_[size_t(chosen->end - 1)] + 1;
    if (start > 0 && text_[start].isLowSurrogate() && text_[start - 1].isHighSurrogate()) --start;
    if (end < text_.size() && text_[end - 1].isHighSurrogate() && text_[end].isLowSurrogate()) ++end;
    return TextRange{start, end};
  };

  // How many characters next to a place [at, end) are as kept, on both sides together: a
  // cheap first look at its context.
  const QStringView all(folded_);
  const auto kept = [&](qsizetype at, qsizetype end) {
    qsizetype run = 0;
    while (run < prefix.size() && run < at && prefix[prefix.size() - 1 - run] == all[at - 1 - run]) ++run;
    qsizetype after = 0;
    while (after < suffix.size() && end + after < all.size() && suffix[after] == all[end + after]) ++after;
    return run + after;
  };

  // Where the quote occurs as it is, those whose neighbouring characters agree most with the
  // kept context first, the nearer first of those alike. Of a short quote that occurs all over
  // the page only the first few are scored in full; and once one has its context exactly as
  // kept, only those that could too.
  struct Exact {
    qsizetype at = 0;
    qsizetype kept = 0;
    qsizetype away = 0;
  };
  std::vector<Exact> exact;
  for (qsizetype at = folded_.indexOf(quote); at >= 0; at = folded_.indexOf(quote, at + 1))
    exact.push_back({at, kept(at, at + quote.size()), std::abs(from_[size_t(at)] - selector.start)});
  const auto better = [](const Exact& a, const Exact& b) {
    return a.kept != b.kept ? a.kept > b.kept : a.away < b.away;
  };
  const size_t scored = std::min(exact.size(), kMostScored);
  std::partial_sort(exact.begin(), exact.begin() + qsizetype(scored), exact.end(), better);
  for (size_t i = 0; i < scored; ++i) {
    if (chosen && chosen->score >= 1.0 - 1e-9 && exact[i].kept < prefix.size() + suffix.size()) break;
    consider({exact[i].at, exact[i].at + quote.size(), 0, 1.0, 0.0});
  }
  if (chosen) return placed();

  // The quote changed: where it occurs with few changes, first near where it was, then
  // anywhere.
  const qsizetype m = quote.size();
  const int most = int(m / 4);
  if (most == 0) return std::nullopt;
  std::vector<int> cost;
  std::vector<qsizetype> begun;
  const auto searchIn = [&](qsizetype first, qsizetype last) {
    const std::vector<Ending> ends = approximateEnds(quote, QStringView(folded_).sliced(first, last - first), most);
    // Of each run of neighbouring ends, the one with the fewest changes.
    std::vector<Ending> minima;
    for (size_t i = 0; i < ends.size(); ++i) {
      if (!minima.empty() && ends[i].end == ends[i - 1].end + 1) {
        if (ends[i].errors < minima.back().errors) minima.back() = {first + ends[i].end, ends[i].errors};
        continue;
      }
      minima.push_back({first + ends[i].end, ends[i].errors});
    }
    // The closest first, of those alike the ones whose neighbours agree most with the kept
    // context; a bounded number of them. Once a place scores more than the rest could with the
    // best context, they are passed over.
    std::vector<std::pair<int, qsizetype>> keys;
    keys.reserve(minima.size());
    for (const Ending& e : minima) keys.push_back({e.errors, -kept(std::max(first, e.end - m), e.end)});
    std::vector<size_t> order(minima.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<Ending> sorted;
    for (size_t i = 0; i < order.size() && i < 2 * kMostScored; ++i) sorted.push_back(minima[order[i]]);
    minima = std::move(sorted);
    for (const Ending& e : minima) {
      const double quoteScore = 1.0 - double(e.errors) / double(m);
      if (chosen && 0.5 * quoteScore + 0.5 < chosen->score - 1e-9) break;
      // The start: the cheapest alignment of the whole quote ending at e, over the characters
      // before it that it can span.
      const qsizetype from = std::max<qsizetype>(first, e.end - m - e.errors);
      const QStringView window = QStringView(folded_).sliced(from, e.end - from);
      const qsizetype w = window.size();
      cost.assign(size_t(w) + 1, 0);
      begun.resize(size_t(w) + 1);
      for (qsizetype j = 0; j <= w; ++j) begun[size_t(j)] = j;
      for (qsizetype i = 1; i <= m; ++i) {
        int diagonalCost = cost[0];
        qsizetype diagonalBegun = begun[0];
        cost[0] = int(i);
        begun[0] = 0;
        for (qsizetype j = 1; j <= w; ++j) {
          const int upCost = cost[size_t(j)];
          const qsizetype upBegun = begun[size_t(j)];
          int bestCost = diagonalCost + (quote[i - 1] == window[j - 1] ? 0 : 1);
          qsizetype bestBegun = diagonalBegun;
          if (upCost + 1 < bestCost) {
            bestCost = upCost + 1;
            bestBegun = upBegun;
          }
          if (cost[size_t(j) - 1] + 1 < bestCost) {
            bestCost = cost[size_t(j) - 1] + 1;
            bestBegun = begun[size_t(j) - 1];
          }
          diagonalCost = upCost;
          diagonalBegun = upBegun;
          cost[size_t(j)] = bestCost;
          begun[size_t(j)] = bestBegun;
        }
      }
      qsizetype start = from + begun[size_t(w)];
      qsizetype end = e.end;
      while (start < end && folded_[start] == u' ') ++start;
      while (end > start && folded_[end - 1] == u' ') --end;
      if (start < end) consider({start, end, e.errors, quoteScore, 0.0});
    }
  };
  // Near: around the kept offsets, taken as offsets of this text.
  const auto foldedAt = [&](qsizetype offset) {
    return qsizetype(std::lower_bound(from_.cbegin(), from_.cend(), offset) - from_.cbegin());
  };
  const qsizetype nearFirst = foldedAt(selector.start - kNear);
  const qsizetype nearLast = std::min(folded_.size(), foldedAt(selector.end + kNear) + 1);
  searchIn(nearFirst, nearLast);
  if (!chosen && (nearFirst > 0 || nearLast < folded_.size())) searchIn(0, folded_.size());
  return placed();
}

}  // namespace highlights
