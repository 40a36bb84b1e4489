#include "webengine/loadwatchdog.h"

#include "logic/recovery/pagerecovery.h"
#include "platform/logging.h"

#include <QFile>
#include <QLoggingCategory>
#include <QWebEnginePage>

#include <unistd.h>
#include <utility>

namespace {

// Chromium counts a navigation 10 % on its way as it starts, before anything of the page
// has come.
constexpr int kProgressAtStart = 10;
// How often the page renderer's size is read while a page loads.
constexpr std::chrono::milliseconds kRendererWatch{250};
// How long a load the browser stopped may take to say so.
constexpr std::chrono::seconds kStopGrace{2};

// The bytes of the process `pid` in memory, or -1 when they cannot be read.
qint64 residentBytes(qint64 pid) {
  QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
  if (!statm.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> fields = statm.readLine().split(' ');
  bool ok = false;
  const qint64 pages = fields.value(1).toLongLong(&ok);
  return ok ? pages * ::sysconf(_SC_PAGESIZE) : -1;
}

}  // namespace

LoadWatchdog::LoadWatchdog(QWebEnginePage& page, std::chrono::milliseconds timeLimit, QObject* parent)
    : QObject(parent), page_(page) {
  timeLimit_.setInterval(timeLimit);
  timeLimit_.setSingleShot(true);
  connect(&timeLimit_, &QTimer::timeout, this, &LoadWatchdog::onTimeLimit);
  rendererWatch_.setInterval(kRendererWatch);
  connect(&rendererWatch_, &QTimer::timeout, this, &LoadWatchdog::measureRenderer);
  connect(&page_, &QWebEnginePage::loadProgress, this, [this](int progress) {
    // The engine says 100 % as any load ends, one the browser stopped too.
    if (load_ && load_->cut == Cut::No && progress > kProgressAtStart && progress < 100) load_->arriving = true;
  });
}

void LoadWatchdog::begin(const QUrl& address, Asker asker) {
  load_.emplace();
  load_->address = address;
  load_->asker = asker;
  if (asker == Asker::MakingRoom) {  // blocked at once, and nothing of it is shown
    timeLimit_.stop();
    rendererWatch_.stop();
    return;
  }
  timeLimit_.start();
  load_->renderer = page_.renderProcessPid();
  load_->rendererStart = load_->renderer > 0 ? residentBytes(load_->renderer) : -1;
  rendererWatch_.start();
}

std::optional<Load> LoadWatchdog::end() {
  timeLimit_.stop();
  rendererWatch_.stop();
  return std::exchange(load_, std::nullopt);
}

void LoadWatchdog::ledAway(const QUrl& to) {
  qCWarning(lcBrowser).noquote() << QStringLiteral("%1 leads off the course, to %2: not followed")
                                        .arg(load_ ? load_->address.toString() : QStringLiteral("a page"),
                                             to.toString());
  if (load_ && load_->cut == Cut::No) {
    load_->cut = Cut::LedAway;
    load_->ledTo = to;
  }
}

void LoadWatchdog::cut(Cut why) {
  load_->cut = why;
  timeLimit_.stop();
  rendererWatch_.stop();
  page_.triggerAction(QWebEnginePage::Stop);
  // Should the engine not say that the load has ended, it ends here.
  QTimer::singleShot(kStopGrace, this, [this, address = load_->address] {
    if (!load_ || load_->cut == Cut::No || load_->address != address) return;
    emit cutLoadEnded(*std::exchange(load_, std::nullopt));
  });
}

void LoadWatchdog::onTimeLimit() {
  if (!load_ || load_->cut != Cut::No) return;
  qCWarning(lcBrowser) << load_->address.toString() << "did not arrive within" << timeLimit_.interval() << "ms";
  cut(Cut::TimeLimit);
}

void LoadWatchdog::measureRenderer() {
  if (!load_ || load_->cut != Cut::No) return rendererWatch_.stop();
  const qint64 renderer = page_.renderProcessPid();
  const qint64 size = renderer > 0 ? residentBytes(renderer) : -1;
  if (size < 0) return;
  if (renderer != load_->renderer || load_->rendererStart < 0) {
    // A renderer of its own for this page: measured from now.
    load_->renderer = renderer;
    load_->rendererStart = size;
    return;
  }
  if (size - load_->rendererStart <= pagerecovery::kPageMemoryLimit) return;
  qCWarning(lcBrowser) << load_->address.toString() << "grew the page renderer by"
                       << (size - load_->rendererStart) / (1024 * 1024) << "MB as it loaded: stopped";
  cut(Cut::TooLarge);
}
