#include "logic/pages/zoom.h"

#include "logic/startup/settingsfile.h"
#include "platform/filesystem.h"
#include "platform/logging.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace zoom {

namespace {

// The steps browsers use, so that the user's hands know them.
constexpr std::array kSteps{0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
constexpr double kSame = 0.001;  // factors closer than this are one step
constexpr QByteArrayView kGroup = "view";
constexpr QByteArrayView kKey = "zoom";

}  // namespace

double bounded(double factor) {
  if (!std::isfinite(factor)) return kNormal;
  return std::clamp(factor, kSmallest, kLargest);
}

double step(double factor, int direction) {
  factor = bounded(factor);
  if (direction > 0) {
    const auto next = std::find_if(kSteps.begin(), kSteps.end(), [&](double s) { return s > factor + kSame; });
    return next == kSteps.end() ? kLargest : *next;
  }
  if (direction < 0) {
    const auto next = std::find_if(kSteps.rbegin(), kSteps.rend(), [&](double s) { return s < factor - kSame; });
    return next == kSteps.rend() ? kSmallest : *next;
  }
  return factor;
}

namespace {

// The factor in the settings file's text, said when it is not a number.
double factorIn(const QByteArray& text, const QString& path) {
  const std::optional<QByteArray> kept = settingsfile::value(text, kGroup, kKey);
  if (!kept) return kNormal;
  bool ok = false;
  const double factor = kept->toDouble(&ok);
  if (!ok) {
    qCWarning(lcBrowser) << "the zoom kept in" << path << "is not a number";
    return kNormal;
  }
  return bounded(factor);
}

}  // namespace

double load(FileSystem& files, const QString& path) {
  if (path.isEmpty()) return kNormal;
  const Result<FileState> state = files.state(path);
  if (state && *state == FileState::Missing) return kNormal;
  const Result<QByteArray> text = files.readWhole(path, settingsfile::kLargest);
  if (!text) {
    qCWarning(lcBrowser) << "the zoom cannot be read from" << path << ":" << text.error();
    return kNormal;
  }
  return factorIn(*text, path);
}

Setting::Setting(FileSystem& files, const QString& path, store::Writer* writer, std::chrono::milliseconds settle) {
  if (!path.isEmpty()) {
    if (!writer) ownWriter_ = std::make_unique<store::Writer>(files);
    writer_ = writer ? writer : ownWriter_.get();
    file_ = std::make_unique<store::StoreFile>(files, path, settingsfile::kLargest, writer_);
  }
  settle_.setSingleShot(true);
  settle_.setInterval(settle);
  QObject::connect(&settle_, &QTimer::timeout, &settle_, [this] { writeWaiting(); });
}

Setting::~Setting() { flush(); }

double Setting::load() {
  if (!file_) return kNormal;
  const Result<QByteArray> text = file_->read();
  if (!text) return kNormal;  // refused, and said so
  if (const std::optional<QString> why = settingsfile::whyNotEditable(*text)) {
    (void)file_->refuse(*why);  // said there
    return kNormal;
  }
  return factorIn(*text, file_->path());
}

void Setting::keep(double factor) {
  if (!file_ || !file_->usable()) return;
  waiting_ = bounded(factor);
  settle_.start();
}

void Setting::flush() {
  writeWaiting();
  if (!writer_) return;
  writer_->flush();
  takeOutcomes();
}

void Setting::takeOutcomes() {
  for (const store::Writer::Outcome& outcome : writer_->takeOutcomes({file_->path()})) file_->written(outcome.written);
}

void Setting::writeWaiting() {
  settle_.stop();
  if (!waiting_) return;
  const double factor = *std::exchange(waiting_, std::nullopt);
  takeOutcomes();  // those of the writes before: logged by the file when they failed
  // Read again: another program, or the user, may have changed the file since.
  const Result<QByteArray> text = file_->read();
  if (!text) return;  // refused, and said so
  if (const std::optional<QString> why = settingsfile::whyNotEditable(*text)) {
    (void)file_->refuse(*why);  // said there
    return;
  }
  (void)file_->write(settingsfile::withValue(*text, kGroup, kKey, QByteArray::number(factor)));
}

}  // namespace zoom
