/*
 * Splits a history log into records at each CR, skipping the byte after it, and keeps them as
 * untitled items. Given a catalogue that reads without stopping, the list is rebuilt instead: each
 * record yields a titled item for every catalogue entry whose upper-cased file name occurs in it.
 */
#include "support/straighthistory.h"

#include "logic/search/datafiles.h"
#include "logic/text/codepage.h"
#include "logic/text/textrules.h"

namespace history {

namespace {

QByteArray upper(QByteArrayView text) {
  QByteArray out = text.toByteArray();
  for (char& c : out) c = char(cp1252::upper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

StraightList straightLoad(const QByteArray& log, const std::optional<QByteArray>& catalogue) {
  StraightList list;
  std::vector<QByteArray> entries;
  QByteArray rest = log;
  int counter = 0;
  while (!rest.isEmpty()) {
    // Past kCapacity records the rest of the log is dropped, but the records read so far stay in
    // the list.
    if (++counter > search::kCapacity) {
      list.tooManyRecords = true;
      break;
    }
    const qsizetype cr = rest.indexOf('\r');
    QByteArray entry;
    if (cr >= 0) {
      entry = rest.left(cr);
      rest = rest.mid(cr + 2);
    } else {
      entry = rest;  // the last record, without its line end
      rest.clear();
    }
    entries.push_back(entry);
    list.items.push_back({entry, {}});
  }

  if (!catalogue) return list;
  const search::PageTable pages = search::PageTable::read(*catalogue);
  // A catalogue that did not read whole leaves the untitled list as it is.
  if (pages.status().tooMany || pages.status().stoppedAtLine != 0) return list;

  // The names are upper-cased once; every comparison is still made.
  std::vector<QByteArray> names(1);
  // Slot 0 is left empty so names[j] belongs to page entry j; the first blank name ends the table.
  for (int j = 1; j <= search::kCapacity; ++j) {
    const QByteArrayView name = textrules::trimSpaces(pages.file(j));
    if (name.isEmpty()) break;
    names.push_back(upper(name));
  }
  list.items.clear();
  list.titled = true;
  for (const QByteArray& entry : entries) {
    const QByteArray e = upper(textrules::trimSpaces(entry));
    if (e.isEmpty()) continue;
    // The search starts at the record's second byte, so a name at its very start is not counted;
    // one record can yield several items.
    for (size_t j = 1; j < names.size(); ++j)
      if (e.indexOf(names[j], 1) >= 0)
        list.items.push_back({pages.title(int(j)).toByteArray(), pages.file(int(j)).toByteArray()});
  }
  return list;
}

}  // namespace history
