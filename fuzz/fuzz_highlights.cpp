// The highlights' file, their Web Annotation import, and their anchoring: the input is a file's
// bytes, a NUL, an import's bytes, a NUL, a page's text (UTF-8), a NUL and numbers. Every range
// the numbers give in the text, described and placed in the same text, lands where it was. A file that decodes must
// encode to bytes that decode to the same highlights. What an import reads is merged into an empty store, whose own
// file must read back as its highlights; those are exported, and the export, imported into another empty store, gives
// the same highlights, and merged over the store it came from changes nothing. The Markdown of them is written too (it
// must not fail).
#include "fuzzing.h"

#include "logic/highlights/highlightexport.h"
#include "support/memoryfiles.h"

using namespace highlights;

namespace {

const QString kBase = QStringLiteral("http://127.0.0.1:8642/qx_cbt/qx2/");
const QString kFile = QStringLiteral("/user/highlights.txt");
const reading::CourseCatalogue* catalogue = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::quiet();
  static const reading::CourseCatalogue fixed =
      reading::CourseCatalogue::read("1\tqx070012.qx\tOhm's law\r\n2\tqx030002.qx\tCharge\r\n3\tmod07c.qx\tSeven\r\n");
  catalogue = &fixed;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<QByteArrayView> parts = fuzzing::split(fuzzing::bytes(data, size), 4);
  if (parts.size() == 4) {
    const PageText page(QString::fromUtf8(parts[2]));
    const qsizetype length = page.text().size();
    for (qsizetype i = 0; i + 1 < parts[3].size() / 4 && i < 16 && length > 0; i += 2) {
      const qsizetype a = qsizetype(quint32(fuzzing::int32At(parts[3], i)) % quint32(length + 1));
      const qsizetype b = qsizetype(quint32(fuzzing::int32At(parts[3], i + 1)) % quint32(length + 1));
      const std::optional<Selector> selector = page.describe({std::min(a, b), std::max(a, b)});
      if (!selector) continue;
      const std::optional<TextRange> placed = page.place(*selector);
      if (!placed) fuzzing::fail("a highlight is not found in the text it was made in");
      fuzzing::same("a highlight placed in its own text, start", placed->start, selector->start);
      fuzzing::same("a highlight placed in its own text, end", placed->end, selector->end);
    }
  }

  const Result<std::vector<Highlight>> decoded = highlightfile::decode(parts[0]);
  if (decoded) {
    const Result<std::vector<Highlight>> again = highlightfile::decode(highlightfile::encode(*decoded));
    if (!again) fuzzing::fail("a file written from a decoded one is refused: ", again.error());
    if (*again != *decoded) fuzzing::fail("a file written from a decoded one reads back otherwise");
  }
  if (parts.size() < 2) return 0;

  const Result<annotations::Read> read = annotations::read(parts[1]);
  if (!read) return 0;
  MemoryFileSystem files;
  Highlights first(files, kFile);
  (void)first.load();
  const Result<Highlights::Merged> merged = first.merge(read->highlights);
  if (!merged) fuzzing::fail("the merge into memory failed: ", merged.error());
  fuzzing::same("every highlight counted", merged->added + merged->replaced + merged->unchanged + merged->notAdded,
                int(read->highlights.size()));
  fuzzing::same("highlights added", merged->added, first.size());

  const Result<std::vector<Highlight>> kept = highlightfile::decode(files.files.value(kFile, QByteArray()));
  if (!kept) fuzzing::fail("the highlights' file is refused: ", kept.error());
  if (*kept != first.all()) fuzzing::fail("the highlights' file reads back otherwise");

  const std::vector<HighlightRow> rows = first.rows(*catalogue);
  (void)markdown::write(rows);
  const Result<annotations::Read> back = annotations::read(annotations::write(rows, kBase));
  if (!back) fuzzing::fail("the export is refused: ", back.error());
  fuzzing::same("every exported annotation a highlight", back->notHighlights, 0);

  MemoryFileSystem otherFiles;
  Highlights second(otherFiles, kFile);
  (void)second.load();
  const Result<Highlights::Merged> again = second.merge(back->highlights);
  if (!again) fuzzing::fail("the merge of the export failed: ", again.error());
  fuzzing::same("all added again", again->added, first.size());
  for (const Highlight& h : first.all())
    if (second.find(h.id) == nullptr || *second.find(h.id) != h) fuzzing::fail("the export imported differs");

  const std::vector<Highlight> before = first.all();
  const Result<Highlights::Merged> over = first.merge(back->highlights);
  if (!over) fuzzing::fail("the merge over the same highlights failed: ", over.error());
  fuzzing::same("unchanged over itself", over->unchanged, first.size());
  if (first.all() != before) fuzzing::fail("the export merged over its highlights changed them");
  return 0;
}
