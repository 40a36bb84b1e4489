#pragma once
// The reader's own files in the per-user folder (the place kept in the course, the pages
// read, the bookmarks): their shared shape, and the door through which each is read and
// written.
//
// Each is UTF-8 text a person can read: a first line naming the kind and the format version
// ("tavrin bookmarks 1"), then one record per line, fields separated by TAB. No field holds a
// TAB, a line break or any other control character: the names kept cannot hold one
// (readingpages.h), and notes and titles are kept as one paragraph, where they become spaces.
// So nothing needs escaping, and a record reads as it is. Later versions of the format keep
// the first line's shape, so that a file written by a newer reader is told from a damaged one.
//
// A file that cannot be used (damaged, larger than its kind can be, not a regular file, not
// readable, or written by a newer version) is kept as it is: its store is refused for the rest
// of the run, says why once, and writes nothing. Every change writes the whole file, whole or
// not at all, within one write's time of being made (Writer); a reader that ends, however it
// is ended but by a kill it cannot catch, waits for its changes to be written first.
#include "platform/filesystem.h"
#include "platform/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace store {

// The first line of a file of `kind` at format `version`, with its line end.
QByteArray header(QLatin1StringView kind, int version);

// A record line: its number in the file (from 1, the header's) and its text.
struct Record {
  int line = 0;
  QString text;
};

// Who wrote the lines of a file, and so how they are read.
enum class WrittenBy {
  // The program, a whole record a line, each ended: a last line without its end is a file cut
  // short, and damaged. Blank lines are passed over.
  Program,
  // A person, perhaps, in an editor: the last line may lack its end, and blank lines are
  // records with no text.
  Hand,
};

// The records of a file of `kind` that a reader of format `version` can read, or why it cannot:
// the first line is the kind's header at `version` or before; a UTF-8 byte order mark before it
// is passed over, and an empty file has no records. Lines end at LF, and a CR before it is
// dropped. Every line must be UTF-8.
Result<std::vector<Record>> records(QByteArrayView bytes, QLatin1StringView kind, int version,
                                    WrittenBy writtenBy = WrittenBy::Program);

// A record's fields: the text cut at each TAB, into at most `most` fields (the last one holds
// the rest).
std::vector<QStringView> fields(QStringView record, int most);

// "line N: " + why, for the reasons a record is refused.
QString atLine(int line, const QString& why);

// How a reader's stores write: at once, the window waiting (tools, tests), or behind it.
enum class Writing { AtOnce, Behind };

// One thread that writes the stores' files behind the window, for every store of a reader: a
// change costs the window no disk flush. Files are written in the order their changes came; a
// change to a file whose earlier change is not yet being written takes that change's place, so
// the window never waits for a flush and the file gets the newest bytes next.
class Writer {
 public:
  // What became of the changes to one file up to `ticket` (write()'s number): written, or why
  // not.
  struct Outcome {
    QString path;
    quint64 ticket = 0;
    Done written;
  };

  explicit Writer(FileSystem& files);
  ~Writer();  // what is handed over is written first
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Hands `bytes` over to be put in `path` (whole or not at all, open to its owner only, the
  // folder made when missing). Returns the change's number, which rises with every change.
  quint64 write(const QString& path, QByteArray bytes);
  // Waits until every change handed over has been written, or has failed.
  void flush();
  // Told on the writing thread whenever outcomes wait to be taken; the owner looks at them on
  // its own thread. Setting it waits for a call under way to end.
  void setOutcomesWaiting(std::function<void()> tell);
  // The outcomes for the files at `paths` not taken before, oldest first. The writer is shared
  // by owners of different files: the others' outcomes wait for them.
  std::vector<Outcome> takeOutcomes(const std::vector<QString>& paths);

 private:
  struct Change {
    QString path;
    QByteArray bytes;
    quint64 ticket = 0;
  };
  void run();  // the writing thread

  FileSystem& files_;
  std::vector<QString> pathsWritten_;  // the writing thread's alone: their folders are there

  std::mutex mutex_;  // guards what follows
  std::condition_variable changed_;
  std::vector<Change> pending_;  // one per file at most, in the order they came
  std::vector<Outcome> outcomes_;
  std::function<void()> tell_;
  quint64 lastTicket_ = 0;
  bool busy_ = false;  // a change is being written
  bool stopping_ = false;
  std::thread thread_;  // made with the first change
};

// Puts `bytes` in `path` at once, making its folder when missing; the failure's reason, in the
// system's words.
Done writeFile(FileSystem& files, const QString& path, const QByteArray& bytes);

// One store's file: where it is, whether it may be used this run, and the writing of it.
class StoreFile {
 public:
  // `largest`: the most bytes a file of this kind can hold when full; a larger one is not ours.
  // `writer`: where its changes are written behind; without one, write() writes at once.
  StoreFile(FileSystem& files, QString path, qint64 largest, Writer* writer = nullptr);
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  const QString& path() const { return path_; }

  // The file's bytes; empty when there is no file yet. When it cannot be read the store is
  // refused, and the failure is why. Files left beside it by a write that was cut off are
  // removed first.
  Result<QByteArray> read();
  // Refuses the store for the rest of the run, for `why`: the file is never written again.
  // Returns the refusal (the first one, when it was refused before).
  Done refuse(const QString& why);
  // Done while the store may be used this run; else failed, with why it is refused.
  const Done& usable() const { return usable_; }

  // Puts `bytes` in the file, whole or not at all, open to its owner only, making the folder
  // when missing; refused when the store is. Written at once, with the outcome, or handed to the
  // writer, and told later through written(). A write that fails is logged once until a write
  // succeeds again, and kept in lastWrite(): the store keeps its change, and its next change
  // writes everything again.
  Done write(QByteArray bytes);
  // The number of the last change handed to the writer (0: none).
  quint64 lastTicket() const { return lastTicket_; }
  // The writer's outcome for this file's changes (Writer::takeOutcomes), in their order.
  void written(const Done& outcome);
  // The outcome of the last write: done when it succeeded, or none was made.
  const Done& lastWrite() const { return lastWrite_; }

 private:
  FileSystem& files_;
  const QString path_;
  const qint64 largest_;
  Writer* const writer_;
  Done usable_;
  Done lastWrite_;
  quint64 lastTicket_ = 0;
};

// A store kept in one file: what every store tells of its file, said once.
class FileBacked {
 public:
  const QString& path() const { return file_.path(); }
  // Done while the store may be used this run; else failed, with why it is refused.
  const Done& usable() const { return file_.usable(); }
  // The outcome of the last write: when it failed, the change stays, and the next one writes
  // everything again.
  const Done& lastWrite() const { return file_.lastWrite(); }
  // The writer's outcome for this store's changes (Writer::takeOutcomes).
  void written(const Done& outcome) { file_.written(outcome); }
  quint64 lastTicket() const { return file_.lastTicket(); }

 protected:
  FileBacked(FileSystem& files, QString path, qint64 largest, Writer* writer)
      : file_(files, std::move(path), largest, writer) {}

  StoreFile file_;
};

}  // namespace store
