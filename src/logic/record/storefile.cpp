/*
 * Gives the per-user store files their common header-and-records shape and carries out their
 * reading and writing. records() checks a file's first line against a kind and a version, then
 * splits the rest into numbered UTF-8 lines, which fields() cuts at TABs. StoreFile is the door to
 * one file: read() fetches it, refuse() shuts it for the run, and write() either writes at once
 * through writeFile() or hands the bytes to a shared Writer. The Writer's single thread starts
 * with the first write(). It takes changes from pending_ under mutex_ and posts each result to
 * outcomes_, where each owner takes its own and passes them to StoreFile::written().
 */
#include "logic/record/storefile.h"

#include "platform/logging.h"

#include <QFileInfo>

#include <QStringDecoder>
#include <algorithm>
#include <iterator>

namespace store {

namespace {

const QByteArray kMagic = QByteArrayLiteral("tavrin ");
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr int kLongestVersion = 9;  // digits: far beyond any format, and within an int

// The next line of `rest` without its line end (LF, with a CR before it dropped).
QByteArrayView nextLine(QByteArrayView& rest) {
  // When there is no LF, the whole rest is the last line and rest becomes empty, which ends the
  // loop in records().
  const qsizetype lf = rest.indexOf('\n');
  QByteArrayView line = lf < 0 ? rest : rest.first(lf);
  rest = lf < 0 ? QByteArrayView() : rest.sliced(lf + 1);
  if (line.endsWith('\r')) line.chop(1);
  return line;
}

bool isAscii(QByteArrayView bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

QByteArray header(QLatin1StringView kind, int version) {
  return kMagic + QByteArray(kind.data(), kind.size()) + ' ' + QByteArray::number(version) + '\n';
}

QString atLine(int line, const QString& why) { return QStringLiteral("line %1: %2").arg(line).arg(why); }

Result<std::vector<Record>> records(QByteArrayView bytes, QLatin1StringView kind, int version, WrittenBy writtenBy) {
  using Records = Result<std::vector<Record>>;
  const QString expected = QStringLiteral("tavrin %1 %2").arg(kind).arg(version);
  if (bytes.startsWith(kByteOrderMark)) bytes = bytes.sliced(3);
  // An empty file holds nothing to lose; it is read as one without records.
  if (bytes.isEmpty()) return std::vector<Record>();
  QByteArrayView rest = bytes;
  const QByteArrayView first = nextLine(rest);
  const QByteArrayView kindAt = QByteArrayView(kind.data(), kind.size());
  // The kind must be followed by a space, so a header for a longer kind that only begins with this
  // one is refused.
  if (!first.startsWith(kMagic) || !first.sliced(kMagic.size()).startsWith(kindAt) ||
      !first.sliced(kMagic.size() + kindAt.size()).startsWith(' '))
    return Records::failed(QStringLiteral("it does not begin with the line \"%1\"").arg(expected));
  const QByteArrayView number = first.sliced(kMagic.size() + kindAt.size() + 1);
  // At most kLongestVersion digits keep toInt() within int. An empty number, any non-digit, or a
  // value of 0 leaves found below 1, which gives the version error.
  bool digits = !number.isEmpty() && number.size() <= kLongestVersion;
  for (char c : number) digits = digits && c >= '0' && c <= '9';
  const int found = digits ? number.toInt() : 0;
  if (found < 1)
    return Records::failed(
        QStringLiteral("its first line is not \"%1\": the format version is not a number").arg(expected));
  // A file from a newer format is refused rather than read, so it is kept as it is and never
  // rewritten in this older format.
  if (found > version)
    return Records::failed(QStringLiteral("it was written by a newer version of Tavrin (format %1; this one reads "
                                          "format %2 and older)")
                               .arg(found)
                               .arg(version));
  // The program ends every record it writes, the last one too, and writes a file whole or not
  // at all: a last line without its end is a record cut in two, not a shorter record.
  if (writtenBy == WrittenBy::Program && !bytes.endsWith('\n'))
    return Records::failed(
        atLine(int(bytes.count('\n')) + 1, QStringLiteral("it ends inside a line: the file was cut short")));

  const bool keepBlank = writtenBy == WrittenBy::Hand;
  std::vector<Record> out;
  out.reserve(size_t(rest.count('\n')) + 1);
  // Each line is decoded on its own; a byte order mark at the start of one is a character of it.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  for (int line = 2; !rest.isEmpty(); ++line) {
    const QByteArrayView bytesOfLine = nextLine(rest);
    if (bytesOfLine.isEmpty()) {
      if (keepBlank) out.push_back({line, QString()});
      continue;
    }
    // ASCII-only lines skip the decoder, since Latin-1 and UTF-8 agree on those bytes.
    if (isAscii(bytesOfLine)) {
      out.push_back({line, QString::fromLatin1(bytesOfLine)});
      continue;
    }
    // The decoder is reset for each line, so a bad sequence is reported at the line that holds it
    // and does not carry into the next line.
    utf8.resetState();
    QString text = utf8.decode(bytesOfLine);
    if (utf8.hasError()) return Records::failed(atLine(line, QStringLiteral("it is not UTF-8 text")));
    out.push_back({line, std::move(text)});
  }
  return out;
}

std::vector<QStringView> fields(QStringView record, int most) {
  std::vector<QStringView> out;
  // Cutting stops after most - 1 TABs, so the last field keeps any TABs that remain: "a\tb\tc"
  // with most 2 gives "a" and "b\tc". A record with no TAB, or most at 1 or below, gives one
  // field.
  while (int(out.size()) < most - 1) {
    const qsizetype tab = record.indexOf(u'\t');
    if (tab < 0) break;
    out.push_back(record.first(tab));
    record = record.sliced(tab + 1);
  }
  out.push_back(record);
  return out;
}

Done writeFile(FileSystem& files, const QString& path, const QByteArray& bytes) {
  const QString folder = QFileInfo(path).absolutePath();
  // The folder is made both when it is missing and when its state cannot be read; a failure to
  // make it is returned before any write is tried.
  if (const Result<FileState> state = files.state(folder); !state || *state != FileState::Folder) {
    if (const Done made = files.makePrivateFolder(folder); !made)
      return Done::failed(QStringLiteral("its folder cannot be made: %1").arg(made.error()));
  }
  return files.writeWhole(path, bytes);
}

// ---- Writer ---------------------------------------------------------------------------

Writer::Writer(FileSystem& files) : files_(files) {}

Writer::~Writer() {
  // With no thread there was never a change, so there is nothing to wait for.
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that run()'s wait sees it. run() still empties pending_ before it
    // returns.
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

quint64 Writer::write(const QString& path, QByteArray bytes) {
  std::unique_lock lock(mutex_);
  const quint64 ticket = ++lastTicket_;
  // A change still queued for the same path takes the new bytes and ticket but keeps its place in
  // the queue. If ticket 5 for a file is waiting, a write with ticket 6 replaces it, and only one
  // write is made, with one outcome for ticket 6.
  const auto waiting = std::find_if(pending_.begin(), pending_.end(), [&](const Change& c) { return c.path == path; });
  if (waiting != pending_.end()) {
    waiting->bytes = std::move(bytes);
    waiting->ticket = ticket;
  } else {
    pending_.push_back({path, std::move(bytes), ticket});
  }
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  // Unlocked before notifying, so the woken thread can take the mutex at once.
  lock.unlock();
  changed_.notify_all();
  return ticket;
}

void Writer::flush() {
  std::unique_lock lock(mutex_);
  // An empty queue alone is not enough: run() removes a change before writing it, so busy_ covers
  // the write in progress.
  changed_.wait(lock, [&] { return !busy_ && pending_.empty(); });
}

void Writer::setOutcomesWaiting(std::function<void()> tell) {
  std::lock_guard lock(mutex_);
  tell_ = std::move(tell);
}

std::vector<Writer::Outcome> Writer::takeOutcomes(const std::vector<QString>& paths) {
  std::lock_guard lock(mutex_);
  std::vector<Outcome> taken;
  // stable_partition moves the requested outcomes to the back and keeps their order, so they are
  // returned oldest first while the rest stay for their owners.
  const auto theirs = std::stable_partition(outcomes_.begin(), outcomes_.end(), [&](const Outcome& o) {
    return std::find(paths.begin(), paths.end(), o.path) == paths.end();
  });
  std::move(theirs, outcomes_.end(), std::back_inserter(taken));
  outcomes_.erase(theirs, outcomes_.end());
  return taken;
}

void Writer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // What is handed over is written before the thread ends.
    changed_.wait(lock, [&] { return !pending_.empty() || stopping_; });
    // This is reached only when stopping_ is set and nothing is pending, so every change handed
    // over is written before the thread ends.
    if (pending_.empty()) return;
    const Change change = std::move(pending_.front());
    pending_.erase(pending_.begin());
    busy_ = true;
    // The disk write runs without the lock, so write(), flush() waiters and takeOutcomes() are not
    // held up by it.
    lock.unlock();
    // pathsWritten_ is used only on this thread and needs no lock. A path's first successful write
    // goes through writeFile(), which makes the folder; later writes call writeWhole() directly. A
    // failed first write keeps the path out of the list, so the folder is checked again next time.
    const bool writtenBefore =
        std::find(pathsWritten_.begin(), pathsWritten_.end(), change.path) != pathsWritten_.end();
    const Done written =
        writtenBefore ? files_.writeWhole(change.path, change.bytes) : writeFile(files_, change.path, change.bytes);
    if (written && !writtenBefore) pathsWritten_.push_back(change.path);
    lock.lock();
    busy_ = false;
    outcomes_.push_back({change.path, change.ticket, written});
    // tell_ runs while mutex_ is held; this is how setOutcomesWaiting() waits for a call in
    // progress. For the same reason, tell_ must not call a member that locks mutex_.
    if (tell_) tell_();
    changed_.notify_all();
  }
}

// ---- StoreFile ------------------------------------------------------------------------

StoreFile::StoreFile(FileSystem& files, QString path, qint64 largest, Writer* writer)
    : files_(files), path_(std::move(path)), largest_(largest), writer_(writer) {}

Result<QByteArray> StoreFile::read() {
  using Bytes = Result<QByteArray>;
  // A refused store returns its refusal without touching the disk.
  if (!usable_) return Bytes::failed(usable_.error());
  if (const int removed = files_.removeUnfinishedWrites(path_); removed > 0)
    qCInfo(lcReading).noquote() << path_ << ": removed" << removed << "files left by writes that were cut off";
  const Result<FileState> state = files_.state(path_);
  // Each failure from here on refuses the store, so one bad read stops all writing to this file
  // for the rest of the run.
  if (!state) return Bytes::failed(refuse(QStringLiteral("it cannot be looked at: %1").arg(state.error())).error());
  switch (*state) {
    // A missing file reads as empty bytes, which records() takes as a file with no records.
    case FileState::Missing: return QByteArray();
    case FileState::Folder: return Bytes::failed(refuse(QStringLiteral("it is a folder")).error());
    case FileState::Other: return Bytes::failed(refuse(QStringLiteral("it is not a regular file")).error());
    case FileState::File: break;
  }
  Result<QByteArray> bytes = files_.readWhole(path_, largest_);
  if (!bytes) return Bytes::failed(refuse(bytes.error()).error());
  return bytes;
}

Done StoreFile::refuse(const QString& why) {
  // The first refusal wins: later reasons are neither kept nor logged.
  if (!usable_) return usable_;
  usable_ = Done::failed(why);
  qCWarning(lcReading).noquote() << path_ << "is kept as it is and not used this run:" << why;
  return usable_;
}

Done StoreFile::write(QByteArray bytes) {
  if (!usable_) return usable_;
  if (writer_) {
    // With a writer, the call succeeds as soon as the bytes are queued. The real outcome comes
    // later through written(), matched by this ticket.
    lastTicket_ = writer_->write(path_, std::move(bytes));
    return {};
  }
  const Done written = writeFile(files_, path_, bytes);
  this->written(written);
  return written;
}

void StoreFile::written(const Done& outcome) {
  const Done before = std::exchange(lastWrite_, outcome);
  if (!outcome) {
    // A failure is logged only after a success or after a failure with a different reason, so the
    // same error repeated on each change is logged once. A success after any failure logs the
    // recovery once.
    if (before || before.error() != outcome.error())
      qCWarning(lcReading).noquote() << path_ << "is not written:" << outcome.error();
  } else if (!before) {
    qCInfo(lcReading).noquote() << path_ << "is written again";
  }
}

}  // namespace store
