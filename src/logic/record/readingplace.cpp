/*
 * Keeps the reader's last reading page and its scroll offset, and turns it to and from the place
 * file's one TAB-separated record. arrived() decides whether a new page replaces the place and
 * writes it at once. scrolled() only changes memory and sets unsaved_, so save() can write it
 * later. All writing goes through write(), and each public change first checks that the store is
 * still usable, so a refused file is never touched.
 */
#include "logic/record/readingplace.h"

#include "logic/pages/readingpages.h"
#include "logic/text/textrules.h"

#include <climits>
#include <cmath>

namespace reading {

// When both heights are known and differ, the offset is scaled to the new height: y 1840 on a page
// 5120 high, now 2560 high, gives llround(1840 * 2560 / 5120) = 920. The product is taken in
// double so that large values do not overflow int.
int ScrollPosition::yFor(int pageHeight) const {
  if (height <= 0 || pageHeight <= 0 || pageHeight == height) return y;
  return int(std::llround(double(y) * pageHeight / height));
}

namespace placefile {

namespace {
constexpr int kFields = 4;

// Only a whole number from 0 to INT_MAX is accepted, so a negative or oversized value fails
// decoding instead of wrapping when it is narrowed to int.
std::optional<int> offset(QStringView field) {
  const std::optional<qint64> n = textrules::wholeNumber(field);
  if (!n || *n < 0 || *n > INT_MAX) return std::nullopt;
  return int(*n);
}
}  // namespace

QByteArray encode(const std::optional<Place>& place) {
  QByteArray out = store::header(kKind, kVersion);
  if (place) {
    out += place->page.toUtf8() + '\t' + QByteArray::number(place->scroll.y) + '\t' +
           QByteArray::number(place->scroll.height) + '\t' + place->ownTitle.toUtf8() + '\n';
  }
  return out;
}

Result<std::optional<Place>> decode(QByteArrayView bytes) {
  using Decoded = Result<std::optional<Place>>;
  Result<std::vector<store::Record>> records = store::records(bytes, kKind, kVersion);
  if (!records) return Decoded::failed(records.error());
  // A header with no record, or an empty file, means no place is kept; a second record refuses the
  // whole file.
  if (records->empty()) return std::optional<Place>();
  if (records->size() > 1) return Decoded::failed(store::atLine((*records)[1].line, QStringLiteral("a second place")));
  const store::Record& record = records->front();
  const std::vector<QStringView> f = store::fields(record.text, kFields);
  if (f.size() < 3)
    return Decoded::failed(store::atLine(record.line, QStringLiteral("not a page, an offset and a height")));
  Place place;
  place.page = keptName(f[0]);
  if (!isReadingPage(place.page))
    return Decoded::failed(store::atLine(record.line, QStringLiteral("not the name of a page to read")));
  const std::optional<int> y = offset(f[1]);
  const std::optional<int> height = offset(f[2]);
  if (!y || !height)
    return Decoded::failed(store::atLine(record.line, QStringLiteral("the offset or the height is not a number")));
  place.scroll = {*y, *height};
  if (f.size() > 3) place.ownTitle = oneParagraph(f[3], kLongestTitle);
  return std::optional<Place>(std::move(place));
}

}  // namespace placefile

ReadingPlace::ReadingPlace(FileSystem& files, QString path, store::Writer* writer)
    : FileBacked(files, std::move(path), placefile::kLargest, writer) {}

Done ReadingPlace::load() {
  // Cleared first, so a read or decode that fails leaves no place rather than the previous one.
  place_.reset();
  const Result<QByteArray> bytes = file_.read();
  if (!bytes) return Done::failed(bytes.error());
  Result<std::optional<Place>> decoded = placefile::decode(*bytes);
  if (!decoded) return file_.refuse(decoded.error());
  place_ = *decoded;
  return {};
}

Done ReadingPlace::arrived(QStringView arrived, const QString& ownTitle) {
  if (!file_.usable()) return file_.usable();
  const QString page = keptName(arrived);
  showing_ = isReadingPage(page);
  // A page that is not for reading clears showing_, so its scrolling no longer moves the place.
  // save() still writes a pending scroll or retries a failed write.
  if (!showing_) return save();
  const QString title = oneParagraph(ownTitle, placefile::kLongestTitle);
  if (place_ && place_->page == page) {
    if (title.isEmpty() || title == place_->ownTitle) return save();
    place_->ownTitle = title;
  } else {
    place_ = Place{page, {}, title};
  }
  return write();
}

void ReadingPlace::scrolled(ScrollPosition at) {
  if (!showing_ || !place_ || !file_.usable() || place_->scroll == at) return;
  // Negative values are clamped to 0, so encode() never writes a number that offset() would refuse
  // on the next load.
  place_->scroll = {qMax(0, at.y), qMax(0, at.height)};
  unsaved_ = true;
}

Done ReadingPlace::save() { return unsaved_ || !file_.lastWrite() ? write() : Done(); }

Done ReadingPlace::forget() {
  if (!file_.usable()) return file_.usable();
  place_.reset();
  showing_ = false;
  return write();
}

Done ReadingPlace::write() {
  unsaved_ = false;
  return file_.write(placefile::encode(place_));
}

}  // namespace reading
