#include "logic/startup/settingsfile.h"

#include <vector>

namespace settingsfile {

namespace {

// A line of the text, as offsets: its own bytes, then its line end (LF or CR LF, or none
// at the very end).
struct Line {
  qsizetype start = 0;
  qsizetype end = 0;   // past its own bytes
  qsizetype next = 0;  // past its line end
};

std::vector<Line> linesOf(QByteArrayView text) {
  std::vector<Line> lines;
  // A UTF-8 byte order mark is no part of the first line's text; it stays where it is.
  qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  while (at < text.size()) {
    Line line{at, text.size(), text.size()};
    if (const qsizetype lf = text.indexOf('\n', at); lf >= 0) {
      line.end = lf > at && text[lf - 1] == '\r' ? lf - 1 : lf;
      line.next = lf + 1;
    }
    lines.push_back(line);
    at = line.next;
  }
  return lines;
}

QByteArrayView textOf(QByteArrayView text, const Line& line) { return text.sliced(line.start, line.end - line.start); }
QByteArrayView endOf(QByteArrayView text, const Line& line) { return text.sliced(line.end, line.next - line.end); }

// The group a line opens, if it is a "[group]" line.
std::optional<QByteArrayView> groupOf(QByteArrayView line) {
  const QByteArrayView t = line.trimmed();
  if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']')) return std::nullopt;
  return t.sliced(1, t.size() - 2).trimmed();
}

// The key of a "key=value" line.
std::optional<QByteArrayView> keyOf(QByteArrayView line) {
  const qsizetype eq = line.indexOf('=');
  if (eq <= 0) return std::nullopt;
  return line.first(eq).trimmed();
}

// Where `key` of `group` is in the lines, or where it would be added.
struct Place {
  std::optional<size_t> entry;    // the line of the entry read
  std::optional<size_t> heading;  // the group's first heading
  size_t lastOfGroup = 0;         // the last line with text under that heading (or the heading)
};

Place find(QByteArrayView text, const std::vector<Line>& lines, QByteArrayView group, QByteArrayView key) {
  Place place;
  bool inGroup = false, inFirst = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const QByteArrayView line = textOf(text, lines[i]);
    if (const auto g = groupOf(line)) {
      inGroup = *g == group;
      inFirst = inGroup && !place.heading;
      if (inFirst) place.heading = place.lastOfGroup = i;
      continue;
    }
    if (!inGroup) continue;
    if (keyOf(line) == key) {
      place.entry = i;
      return place;
    }
    if (inFirst && !line.trimmed().isEmpty()) place.lastOfGroup = i;
  }
  return place;
}

}  // namespace

std::optional<QString> whyNotEditable(QByteArrayView text) {
  if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF"))
    return QStringLiteral("it is UTF-16 or UTF-32 text, which the program does not write");
  if (text.contains('\0')) return QStringLiteral("it holds NUL bytes: it is not text the program can edit");
  return std::nullopt;
}

std::optional<QByteArray> value(QByteArrayView text, QByteArrayView group, QByteArrayView key) {
  const std::vector<Line> lines = linesOf(text);
  const Place place = find(text, lines, group, key);
  if (!place.entry) return std::nullopt;
  const QByteArrayView line = textOf(text, lines[*place.entry]);
  return line.sliced(line.indexOf('=') + 1).trimmed().toByteArray();
}

QByteArray withValue(QByteArrayView text, QByteArrayView group, QByteArrayView key, QByteArrayView value) {
  const std::vector<Line> lines = linesOf(text);
  const Place place = find(text, lines, group, key);
  const QByteArray entry = key.toByteArray() + '=' + value.toByteArray();
  QByteArray out;
  out.reserve(text.size() + entry.size() + group.size() + 8);
  if (place.entry) {
    const Line& line = lines[*place.entry];
    out.append(text.first(line.start)).append(entry).append(text.sliced(line.end));
    return out;
  }
  // The line end of a line added after the last one, which has none.
  QByteArrayView lineEnd = "\n";
  for (const Line& line : lines) {
    if (line.next > line.end) {
      lineEnd = endOf(text, line);
      break;
    }
  }
  if (place.heading) {
    const Line& after = lines[place.lastOfGroup];
    if (after.next > after.end) {
      out.append(text.first(after.next)).append(entry).append(endOf(text, after)).append(text.sliced(after.next));
    } else {
      out.append(text).append(lineEnd).append(entry);
    }
    return out;
  }
  out.append(text);
  if (!lines.empty()) {
    const Line& last = lines.back();
    if (last.next == last.end) out.append(lineEnd);
    if (!textOf(text, last).trimmed().isEmpty()) out.append(lineEnd);  // a blank line before the new group
  }
  out.append('[').append(group).append(']').append(lineEnd).append(entry).append(lineEnd);
  return out;
}

}  // namespace settingsfile
