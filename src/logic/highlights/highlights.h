#pragma once
// Highlights with notes: passages of course pages the reader marked, each found again on its
// words when the page is shown (anchoring.h), with a note of any number of paragraphs, kept
// over runs and listed by page and in course order.
//
// File "highlights.txt" in the per-user folder (storefile.h): the header "tavrin highlights 1",
// then one highlight per line, in the order they were made, fields separated by TABs: the id,
// the page's kept name, the start and end offsets, the times made and last changed (UTC, ISO
// 8601 to the millisecond), the quote, the words before and after it, and the note:
//   6f1c…<TAB>qx070012.qx<TAB>120<TAB>152<TAB>2026-12-12T17:24:30.123Z<TAB>…<TAB>Ohm's law<TAB>…
// The quote, its context and the note may hold line breaks and TABs: in the file a backslash
// is written "\\", a line break "\n", a TAB "\t", a CR "\r" and any other control character
// "\xHH", so that a record stays one line. A highlight listed twice keeps its first line.
#include "logic/highlights/anchoring.h"
#include "logic/pages/readingpages.h"
#include "logic/record/coursecatalogue.h"
#include "logic/record/storefile.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <vector>

class FileSystem;

namespace highlights {

struct Highlight {
  QUuid id;
  QString page;  // kept name (readingpages.h)
  Selector selector;
  QString note;  // paragraphs apart by line breaks; possibly empty
  QDateTime created;
  QDateTime modified;
  friend bool operator==(const Highlight&, const Highlight&) = default;
};

// A highlight as the list in course order shows it.
struct HighlightRow {
  Highlight highlight;
  QString title;   // the catalogue's title, else the page name
  int module = 0;  // 1 to 24; 0 for a page of no module
  int entry = 0;   // catalogue number; 0 when the catalogue does not list the page
};

inline constexpr int kLongestQuote = 2000;  // characters: a few paragraphs
inline constexpr int kLongestNote = 4000;   // characters: several paragraphs

// `text` as a highlight's note of at most `longest` characters: several paragraphs, its line
// breaks kept (reading::studentText).
QString noteText(QStringView text, int longest = kLongestNote);

namespace highlightfile {
inline constexpr QLatin1StringView kKind{"highlights"};
inline constexpr int kVersion = 1;
// Far more than a student marks in a course of 24 modules, and a file that stays quick to write.
inline constexpr int kCapacity = 5000;
// A full file with every field at its longest: three bytes of UTF-8 to a UTF-16 unit, or four to
// a control character written "\xHH"; the fixed fields in 128 bytes.
inline constexpr qint64 kLargest =
    64 + qint64(kCapacity) * (128 + 4 * (reading::kLongestName + kLongestQuote + 2 * kContext + kLongestNote));
QByteArray encode(const std::vector<Highlight>& highlights);
Result<std::vector<Highlight>> decode(QByteArrayView bytes);
// A field's text as the file writes it, and back; nothing for a backslash not followed by one of
// the escapes above.
QString escaped(QStringView text);
std::optional<QString> unescaped(QStringView text);
}  // namespace highlightfile

class Highlights : public store::FileBacked {
 public:
  static QString pathIn(const QString& userDir) { return userDir + QStringLiteral("highlights.txt"); }

  Highlights(FileSystem& files, QString path, store::Writer* writer = nullptr);

  // Reads the file once; a file that cannot be used refuses the store, and the failure is why.
  Done load();

  int size() const { return int(marks_.size()); }
  const Highlight* find(const QUuid& id) const;
  // Every highlight, in the order they were made.
  const std::vector<Highlight>& all() const { return marks_; }
  // The highlights of a page (by the name it arrived under or its kept name), in the order of
  // their offsets.
  std::vector<Highlight> onPage(QStringView page) const;
  // Every highlight in course order: the pages the catalogue lists in its order, then the
  // others by name; on a page, in the order of their offsets.
  std::vector<HighlightRow> rows(const reading::CourseCatalogue& catalogue) const;

  // Every change below is written (storefile.h); one that is refused changes nothing.
  // Highlights the passage `selector` of the page shown (`page`, as it arrived) at `now`, with
  // `note`; its new id. Refused for a page that is not one the reader reads, an empty quote, or
  // a quote longer than kLongestQuote.
  Result<QUuid> add(QStringView page, const Selector& selector, const QString& note, const QDateTime& now);
  // Sets the note of a highlight at `now`; a note that stays the same changes nothing.
  Done setNote(const QUuid& id, const QString& note, const QDateTime& now);
  Done remove(const QUuid& id);

  // What an import did.
  struct Merged {
    int added = 0;      // highlights not kept before
    int replaced = 0;   // kept ones that the import had changed later
    int unchanged = 0;  // kept ones changed as late or later here
    int notAdded = 0;   // not highlights of pages the reader reads, or more than kCapacity
  };
  // Merges highlights by id: a new one is added; a kept one takes the imported one whole when
  // that was changed later (its `modified`).
  Result<Merged> merge(const std::vector<Highlight>& imported);
  // Reads an export of Web Annotations (highlightexport.h) from `path` and merges it, the
  // annotations that are not highlights of the course counted as not added; nothing is merged
  // when the file cannot be read or is not an export.
  Result<Merged> importFrom(const QString& path);

 private:
  Done commit();
  QString unchangeable() const;

  FileSystem& files_;
  std::vector<Highlight> marks_;  // in the order they were made
  QHash<QUuid, size_t> index_;    // id -> place in marks_
};

}  // namespace highlights
