#pragma once
#include "platform/environment.h"

#include <QList>
#include <QString>

// Tells whether another copy of the program already runs for this user: the first copy
// holds an exclusive lock on a file for its whole life. The lock goes with the process, so
// a crashed reader never blocks the next one.
//
// A reader holds two locks. One lies in the per-user folder, beside the student's files, so
// that copies started in different environments (one given XDG_RUNTIME_DIR by the session,
// one by a launcher, su or cron without it) that keep their files in the same folder find
// each other. The other lies where only this user can write, whatever the per-user folder:
// in $XDG_RUNTIME_DIR when it is set (and is a folder of the user's that nobody else may
// write to), else in a private folder of its own in /tmp, made for it, else in the user's
// home folder. A copy that finds either held is not the reader. A place that another user
// could have prepared (their file or folder under our name, a link, a folder others may
// write to) is never used: it would let them hold our lock, or cut it from under us.
class InstanceLock {
 public:
  struct Place {
    QString folder;
    QString file;       // the lock file's name in it
    bool made = false;  // a folder of the program's own, made when missing
    bool operator==(const Place&) const = default;
  };
  // Places for one lock, in order: the first that can be had holds it. A copy that takes it
  // there still counts as a launcher when a later place's lock is held, by a reader that
  // found the earlier places barred when it started.
  using Chain = QList<Place>;

  // Every lock of `chains`, each taken in its places as above.
  explicit InstanceLock(QList<Chain> chains);
  // One lock, in `places`.
  explicit InstanceLock(Chain places);
  // One lock file, whose folder is taken as it is (tests).
  explicit InstanceLock(const QString& path);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when another process holds one of the locks; otherwise this process now holds them
  // all. A lock that can be had in none of its places is passed over, and said so in the log;
  // when none can be had at all, the copy runs as the reader.
  bool anotherCopyRuns();

  // The locks for this user in `env` whose per-user folder is `userFolder` (with or without
  // its closing slash): the one in that folder first, then the runtime folder's.
  static QList<Chain> defaultPlaces(const Environment& env, const QString& userFolder);

 private:
  QList<Chain> chains_;
  QList<int> held_;  // the locks' descriptors while this copy is the reader
  bool reader_ = false;
};
