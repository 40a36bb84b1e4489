/*
 * Turns the reader's highlights into a Web Annotation collection and a Markdown document, and
 * parses annotation JSON back into Highlight values. annotations::write and annotations::read
 * agree on shape: one Annotation per highlight, with a quote selector, a position selector and an
 * optional TextualBody note. read finds the list of items, and highlightOf checks each one against
 * the limits the highlight store also enforces, so anything it accepts can be merged as it is. The
 * markdown functions only write; every course or student text goes through escaped and, per line,
 * textrules isolation before it is appended.
 */
#include "logic/highlights/highlightexport.h"

#include "logic/text/textrules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace highlights {

namespace {

const QString kContextUrl = QStringLiteral("http://www.w3.org/ns/anno.jsonld");
const QString kUrnUuid = QStringLiteral("urn:uuid:");

// Written in UTC with milliseconds, the form that highlightOf parses back with Qt::ISODateWithMs.
QString timeText(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

// The page a source names: what follows its first "qx2/", as an arriving page's name is cut
// from its address, or the whole value.
QString pageOf(QStringView source) {
  // A source without "qx2/" is taken whole; otherwise only what follows its first occurrence is
  // kept, so "a/qx2/b.qx" yields "b.qx" before keptName normalizes it.
  const qsizetype base = source.indexOf(u"qx2/");
  return reading::keptName(base < 0 ? source : source.sliced(base + 4));
}

// A whole number in JSON that an offset can be.
std::optional<qsizetype> offsetOf(const QJsonValue& v) {
  // JSON numbers arrive as doubles; a string, null or missing value gives no offset.
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  // The negated test also refuses NaN, which fails both comparisons; above 2^53 a double no longer
  // holds every whole number, so within this range the cast to qsizetype is exact.
  if (!(d >= 0 && d <= 9007199254740992.0) || std::floor(d) != d) return std::nullopt;
  return qsizetype(d);
}

std::optional<Highlight> highlightOf(const QJsonObject& a) {
  Highlight h;
  QString id = a.value(QLatin1String("id")).toString();
  // The prefix is matched case-insensitively; an id without it is parsed as it stands, and an
  // unparsable one yields the null UUID, which is refused.
  if (id.startsWith(kUrnUuid, Qt::CaseInsensitive)) id = id.sliced(kUrnUuid.size());
  h.id = QUuid::fromString(id);
  if (h.id.isNull()) return std::nullopt;
  const QJsonObject target = a.value(QLatin1String("target")).toObject();
  h.page = pageOf(target.value(QLatin1String("source")).toString());
  if (!reading::isReadingPage(h.page)) return std::nullopt;
  const QJsonValue selectors = target.value(QLatin1String("selector"));
  // A single selector object is wrapped in an array so both forms go through the same loop.
  const QJsonArray list = selectors.isArray() ? selectors.toArray() : QJsonArray{selectors};
  bool quoted = false;
  bool placed = false;
  for (const QJsonValue& v : list) {
    const QJsonObject s = v.toObject();
    const QString type = s.value(QLatin1String("type")).toString();
    // The flag is set only when a quote passes, so an empty or overlong quote leaves it false and
    // a later TextQuoteSelector in the list is tried instead.
    if (type == QLatin1String("TextQuoteSelector") && !quoted) {
      h.selector.exact = s.value(QLatin1String("exact")).toString();
      // Context is cut to the 2 * kContext characters nearest the quote, the most that the store's
      // decode accepts.
      h.selector.prefix = s.value(QLatin1String("prefix")).toString().right(2 * kContext);
      h.selector.suffix = s.value(QLatin1String("suffix")).toString().left(2 * kContext);
      quoted = !h.selector.exact.trimmed().isEmpty() && h.selector.exact.size() <= kLongestQuote;
    } else if (type == QLatin1String("TextPositionSelector") && !placed) {
      const std::optional<qsizetype> start = offsetOf(s.value(QLatin1String("start")));
      const std::optional<qsizetype> end = offsetOf(s.value(QLatin1String("end")));
      // Both must be whole numbers with start below end: start 120, end 152 passes; start 152, end
      // 152 does not, and a later position selector may still be tried.
      placed = start && end && *start < *end;
      if (placed) {
        h.selector.start = *start;
        h.selector.end = *end;
      }
    }
  }
  if (!quoted || !placed) return std::nullopt;
  h.created = QDateTime::fromString(a.value(QLatin1String("created")).toString(), Qt::ISODateWithMs).toUTC();
  h.modified = QDateTime::fromString(a.value(QLatin1String("modified")).toString(), Qt::ISODateWithMs).toUTC();
  // Only a missing or bad creation time refuses the annotation; a bad modification time falls back
  // to the creation time.
  if (!h.created.isValid()) return std::nullopt;
  if (!h.modified.isValid()) h.modified = h.created;
  // The file keeps milliseconds, as the store does.
  h.created = QDateTime::fromMSecsSinceEpoch(h.created.toMSecsSinceEpoch(), Qt::UTC);
  h.modified = QDateTime::fromMSecsSinceEpoch(h.modified.toMSecsSinceEpoch(), Qt::UTC);
  const QJsonValue body = a.value(QLatin1String("body"));
  // Only the first TextualBody becomes the note, passed through noteText so it meets the limits of
  // a note typed in the reader; other body types are skipped.
  for (const QJsonValue& v : body.isArray() ? body.toArray() : QJsonArray{body}) {
    const QJsonObject b = v.toObject();
    if (b.value(QLatin1String("type")).toString() != QLatin1String("TextualBody")) continue;
    h.note = noteText(b.value(QLatin1String("value")).toString());
    break;
  }
  return h;
}

}  // namespace

namespace annotations {

QByteArray write(const std::vector<HighlightRow>& rows, const QString& fileLocn) {
  QJsonArray items;
  for (const HighlightRow& row : rows) {
    const Highlight& h = row.highlight;
    QJsonObject a{{QStringLiteral("id"), kUrnUuid + h.id.toString(QUuid::WithoutBraces)},
                  {QStringLiteral("type"), QStringLiteral("Annotation")},
                  {QStringLiteral("motivation"),
                   h.note.isEmpty() ? QStringLiteral("highlighting") : QStringLiteral("commenting")},
                  {QStringLiteral("created"), timeText(h.created)},
                  {QStringLiteral("modified"), timeText(h.modified)}};
    // A highlight without a note gets no body at all, which matches the "highlighting" motivation.
    if (!h.note.isEmpty())
      a.insert(QStringLiteral("body"), QJsonObject{{QStringLiteral("type"), QStringLiteral("TextualBody")},
                                                   {QStringLiteral("format"), QStringLiteral("text/plain")},
                                                   {QStringLiteral("value"), h.note}});
    // Offsets go out as JSON numbers, that is doubles, which offsetOf reads back exactly while
    // they stay below 2^53.
    const QJsonArray selectors{QJsonObject{{QStringLiteral("type"), QStringLiteral("TextQuoteSelector")},
                                           {QStringLiteral("exact"), h.selector.exact},
                                           {QStringLiteral("prefix"), h.selector.prefix},
                                           {QStringLiteral("suffix"), h.selector.suffix}},
                               QJsonObject{{QStringLiteral("type"), QStringLiteral("TextPositionSelector")},
                                           {QStringLiteral("start"), double(h.selector.start)},
                                           {QStringLiteral("end"), double(h.selector.end)}}};
    // The source is fileLocn joined to the page name; read recovers the page from what follows the
    // first "qx2/" in it.
    a.insert(QStringLiteral("target"),
             QJsonObject{{QStringLiteral("source"), fileLocn + h.page}, {QStringLiteral("selector"), selectors}});
    items.append(a);
  }
  // All rows go into a single first page; read likewise takes only the items of first.
  const QJsonObject collection{
      {QStringLiteral("@context"), kContextUrl},
      {QStringLiteral("type"), QStringLiteral("AnnotationCollection")},
      {QStringLiteral("label"), QStringLiteral("Highlights and notes from Tavrin")},
      {QStringLiteral("total"), int(rows.size())},
      {QStringLiteral("first"),
       QJsonObject{{QStringLiteral("type"), QStringLiteral("AnnotationPage")}, {QStringLiteral("items"), items}}}};
  return QJsonDocument(collection).toJson(QJsonDocument::Indented);
}

Result<Read> read(QByteArrayView bytes) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes.toByteArray(), &error);
  if (doc.isNull()) return Result<Read>::failed(QStringLiteral("it is not JSON: %1").arg(error.errorString()));
  QJsonArray items;
  // Three shapes are accepted: a bare array of annotations, an AnnotationCollection, or an
  // AnnotationPage; any other top-level object fails the whole import.
  if (doc.isArray()) {
    items = doc.array();
  } else {
    const QJsonObject top = doc.object();
    const QString type = top.value(QLatin1String("type")).toString();
    if (type == QLatin1String("AnnotationCollection"))
      items = top.value(QLatin1String("first")).toObject().value(QLatin1String("items")).toArray();
    else if (type == QLatin1String("AnnotationPage"))
      items = top.value(QLatin1String("items")).toArray();
    else
      return Result<Read>::failed(QStringLiteral("it holds no collection of annotations"));
  }
  Read out;
  // An item that fails highlightOf, including one that is not an object, is counted rather than
  // failing the import.
  for (const QJsonValue& v : items) {
    if (std::optional<Highlight> h = highlightOf(v.toObject()))
      out.highlights.push_back(std::move(*h));
    else
      ++out.notHighlights;
  }
  return out;
}

}  // namespace annotations

namespace markdown {

// Each ASCII punctuation or symbol character gets a backslash, so "a*b" becomes "a\*b" and "x<y"
// becomes "x\<y"; a backslash is punctuation and so is doubled. Non-ASCII characters pass
// unchanged.
QString escaped(QStringView text) {
  QString out;
  out.reserve(text.size() * 2);
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 && c.isPunct())
      out += u'\\';
    else if (u < 0x80 && c.isSymbol())  // $ + < = > ^ ` | ~ are symbols, not punctuation
      out += u'\\';
    // Control characters, tab and line feed among them, become spaces so the result stays on one
    // line.
    out += c.category() == QChar::Other_Control ? QChar(u' ') : c;
  }
  return out;
}

namespace {

// The lines of a text, each escaped and isolated, their leading white space dropped (four spaces
// would start code); `lead` before each.
void appendLines(QString& out, const QString& text, QStringView lead) {
  // For example "a\nb\n\nc" with lead "> " gives "> a\", "> b", "> " and "> c": only a non-empty
  // line followed by another non-empty line gets the trailing backslash.
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Trimming drops trailing white space too, so a backslash added below always ends the line.
    const QString line = lines[i].trimmed();
    out += lead;
    if (!line.isEmpty()) out += textrules::isolatedToLineEnd(escaped(line));
    // A line break the student made stays one: a backslash at the end of a line that a line
    // with words follows.
    if (!line.isEmpty() && i + 1 < lines.size() && !lines[i + 1].trimmed().isEmpty()) out += u'\\';
    out += u'\n';
  }
}

}  // namespace

// Headings are emitted when the page changes from the previous row's, so rows must arrive grouped
// by page, as Highlights::rows sorts them.
QByteArray write(const std::vector<HighlightRow>& rows) {
  QString out = QStringLiteral("# Highlights and notes from Tavrin\n");
  QString page;
  for (const HighlightRow& row : rows) {
    if (row.highlight.page != page || page.isEmpty()) {
      page = row.highlight.page;
      out += u'\n';
      // A row with module 0 (none found) gets a heading of its title alone; module 7 gives "##
      // Module 7: " before the title.
      out += row.module > 0 ? QStringLiteral("## Module %1: ").arg(row.module) : QStringLiteral("## ");
      out += textrules::isolatedToLineEnd(escaped(row.title));
      out += u'\n';
    }
    out += u'\n';
    appendLines(out, row.highlight.selector.exact, u"> ");
    if (!row.highlight.note.isEmpty()) {
      out += u'\n';
      // The note follows the quote after a blank line and without the quotation lead, so Markdown
      // shows it as a plain paragraph.
      appendLines(out, row.highlight.note, u"");
    }
  }
  return out.toUtf8();
}

}  // namespace markdown

}  // namespace highlights
