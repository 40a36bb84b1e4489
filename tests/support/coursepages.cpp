/*
 * Builds the sample course with an external generator, then turns a page into plain text and that
 * text into sentence ranges. make runs the generator and returns the pages' folder. textOf and
 * sentencesOf work on strings alone and share no state, so they can be used on any page text in
 * any order.
 */
#include "support/coursepages.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace coursepages {

// Allows the generator 120 s. A timeout, crash or nonzero exit returns nothing and writes the
// error and standard error into *why, so why must not be null.
std::optional<QString> make(const QString& dir, QString* why) {
  QProcess make;
  make.start(QStringLiteral(TAVRIN_PYTHON),
             {QStringLiteral(TAVRIN_MAKE_COURSE), QStringLiteral("--out"), dir, QStringLiteral("--no-media")});
  if (!make.waitForFinished(120000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
    *why = QStringLiteral("the course generator failed: ") + make.errorString() + u' ' +
           QString::fromUtf8(make.readAllStandardError());
    return std::nullopt;
  }
  // The folder path is returned without checking that it exists.
  return QDir(dir).filePath(QStringLiteral("qx_cbt/qx2"));
}

// Takes everything from "<body" to the last "</body>", so a missing or misplaced pair gives an
// empty string. Tags are stripped before entities are read, so a decoded "&lt;" is never taken for
// a tag.
QString textOf(const QString& html) {
  const qsizetype body = html.indexOf(QLatin1String("<body"));
  const qsizetype end = html.lastIndexOf(QLatin1String("</body>"));
  if (body < 0 || end < body) return {};
  QString text = html.mid(body, end - body);
  text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  static const QRegularExpression entity(QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|[a-z]+);"));
  QString out;
  qsizetype last = 0;
  for (QRegularExpressionMatchIterator it = entity.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).sliced(last, m.capturedStart() - last);
    const QString name = m.captured(1);
    char32_t c = 0;
    if (name.startsWith(QLatin1String("#x")))
      c = name.mid(2).toUInt(nullptr, 16);
    else if (name.startsWith(u'#'))
      c = name.mid(1).toUInt();
    else
      c = name == QLatin1String("amp")    ? U'&'
          : name == QLatin1String("lt")   ? U'<'
          : name == QLatin1String("gt")   ? U'>'
          : name == QLatin1String("quot") ? U'"'
          : name == QLatin1String("nbsp") ? U'\u00a0'
                                          : 0;
    // Unknown names and the code point 0 keep the entity as written, e.g. "&copy;" or "&#0;".
    if (c == 0)
      out += m.captured(0);
    else
      out += QString::fromUcs4(&c, 1);
    last = m.capturedEnd();
  }
  out += QStringView(text).sliced(last);
  return out;
}

// Runs i one past the end so the last line closes as a newline would. Each range runs from the
// first non-space to a mark followed by space or the end, mark included, trailing spaces trimmed.
// "Hi. Go on now." gives only {4, 14}, since "Hi." is 3 characters.
std::vector<highlights::TextRange> sentencesOf(const QString& text) {
  std::vector<highlights::TextRange> out;
  qsizetype start = -1;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool atEnd = i == text.size() || text[i] == u'\n';
    if (start < 0) {
      if (!atEnd && !text[i].isSpace()) start = i;
      continue;
    }
    const bool stop =
        atEnd || (QStringView(u".!?").contains(text[i]) && (i + 1 == text.size() || text[i + 1].isSpace()));
    if (!stop) continue;
    qsizetype end = atEnd ? i : i + 1;
    while (end > start && text[end - 1].isSpace()) --end;
    if (end - start >= 4) out.push_back({start, end});
    start = -1;
  }
  return out;
}

}  // namespace coursepages
