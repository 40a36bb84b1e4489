#pragma once
// How large the course pages are drawn: the steps that the zoom keys and the wheel move
// through, the bounds, and how the choice is kept from one run to the next.
#include "logic/record/storefile.h"

#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class FileSystem;

namespace zoom {

inline constexpr double kSmallest = 0.5;
inline constexpr double kLargest = 3.0;
inline constexpr double kNormal = 1.0;

// How long a zoom must stay before it is written: a turn of the wheel through many notches
// is one write.
inline constexpr std::chrono::milliseconds kSettle{400};

// The step after `factor` towards larger pages (`direction` > 0) or smaller ones (< 0),
// never past the bounds. A factor between two steps goes to the nearer one that way.
double step(double factor, int direction);
// `factor` within the bounds; kNormal for what is not a number.
double bounded(double factor);

// The factor kept in the settings file `path`; kNormal when there is none (an empty path,
// no file, no or a broken entry). For a copy that only reads it.
double load(FileSystem& files, const QString& path);

// The zoom kept in the settings file, for the copy that changes it. The file may hold other
// programs' settings too, in whatever bytes they chose: only the zoom's own line is ever
// changed (or added). A file that cannot be read, or edited without harm to the rest, is
// left as it is for the rest of the run, and said so once.
class Setting {
 public:
  // `path` "" keeps nothing. `writer`: the reader's one writer, lent for the setting's life;
  // without one the setting has a writer of its own.
  Setting(FileSystem& files, const QString& path, store::Writer* writer = nullptr,
          std::chrono::milliseconds settle = kSettle);
  ~Setting();  // what waits is written first
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

  // The factor kept, as load() reads it.
  double load();
  // Keeps `factor` once it has stayed for the settle time, the last one given winning. The
  // file is written behind the caller's back: the caller never waits for the disk.
  void keep(double factor);
  // Writes what waits now, and returns once it is in the file (or has failed).
  void flush();

 private:
  void writeWaiting();

  void takeOutcomes();
  std::unique_ptr<store::Writer> ownWriter_;  // before the file, which writes through it
  store::Writer* writer_ = nullptr;           // the own one, or the one lent
  std::unique_ptr<store::StoreFile> file_;    // none without a path
  QTimer settle_;
  std::optional<double> waiting_;
};

}  // namespace zoom
