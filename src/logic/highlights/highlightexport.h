#pragma once
// The highlights taken out of the reader and brought back: as Web Annotations (JSON-LD, the W3C
// data model), which the reader imports again and other annotation tools read, and as Markdown
// for a person, which is not imported.
//
// The JSON is an AnnotationCollection whose first page holds one Annotation per highlight, in
// course order:
//   {"id": "urn:uuid:6f1c…", "type": "Annotation", "motivation": "highlighting",
//    "created": "2026-12-12T17:24:30.123Z", "modified": "…",
//    "body": {"type": "TextualBody", "format": "text/plain", "value": "the note"},
//    "target": {"source": "https://…/qx2/qx070012.qx",
//               "selector": [{"type": "TextQuoteSelector", "exact": "…", "prefix": "…", "suffix": "…"},
//                            {"type": "TextPositionSelector", "start": 120, "end": 152}]}}
// A highlight without a note has no body and the motivation "highlighting"; with one,
// "commenting". Import reads a collection, a page of one, or a list of annotations; the page is
// what follows the source's first "qx2/".
//
// The Markdown has a heading for each page (its module and title), then each highlight's quote
// as a quotation and its note after it. Every text in it is the reader's or the course's, never
// markup: each ASCII punctuation character is escaped, a line's leading white space dropped,
// and each line isolated (textrules.h) so that its direction controls stay inside it.
#include "logic/highlights/highlights.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace highlights {

namespace annotations {
// Far beyond an export of the most highlights kept: a larger file is not an export.
inline constexpr qint64 kLargest = 256 * 1024 * 1024;

QByteArray write(const std::vector<HighlightRow>& rows, const QString& fileLocn);

// What an import read: the highlights, and how many annotations were not highlights of the
// course's pages (another page's, no quote, a position that is not one).
struct Read {
  std::vector<Highlight> highlights;
  int notHighlights = 0;
};
// The annotations of a file, or why it holds none: not JSON, or no collection of annotations.
Result<Read> read(QByteArrayView bytes);
}  // namespace annotations

namespace markdown {
QByteArray write(const std::vector<HighlightRow>& rows);
// `text` as Markdown text that shows it as it is, one line (line breaks made spaces).
QString escaped(QStringView text);
}  // namespace markdown

}  // namespace highlights
