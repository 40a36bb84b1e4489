#pragma once
// The file system through POSIX calls.
#include "platform/filesystem.h"

#include <sys/types.h>

class PosixFileSystem : public FileSystem {
 public:
  // Who may read what writeWhole writes: the owner alone (the student's own files), or whoever
  // may read the other files there (what a tool makes for others to read): a file replaced
  // keeps its permissions, and a new one takes those the process's umask leaves.
  enum class Readers { Owner, AsUsual };
  explicit PosixFileSystem(Readers readers = Readers::Owner);

  Result<FileState> state(const QString& path) override;
  Result<QByteArray> readWhole(const QString& path, qint64 limit) override;
  Done writeWhole(const QString& path, const QByteArray& bytes) override;
  int removeUnfinishedWrites(const QString& path) override;
  Result<void, AppendFailure> append(const QString& path, const QByteArray& bytes) override;
  Done remove(const QString& path) override;
  Done makePrivateFolder(const QString& path) override;

 private:
  const Readers readers_;
  mode_t newFileMode_ = 0600;  // AsUsual: 0666 less the umask
};
