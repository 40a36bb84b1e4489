#pragma once
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

class QWebEnginePage;

// Who asked for a load, which decides what its end means.
enum class Asker {
  User,        // the viewer, the user or the page: the viewer hears how it ends
  Again,       // the browser, asking again for a page that failed or whose renderer ended
  MakingRoom,  // the browser's blocked load that leaves an error page at the address for the stand-in
};

// Why the browser ended a load before it ended by itself.
enum class Cut { No, TimeLimit, TooLarge, LedAway };

// A load on its way, followed from its navigation's request: the engine says nothing of a
// start for a load begun while another was on its way.
struct Load {
  QUrl address;
  Asker asker = Asker::User;
  Cut cut = Cut::No;
  QUrl ledTo;             // where it was sent, when it led off the course
  bool arriving = false;  // some of the page had come
  qint64 renderer = 0;    // the page renderer it was measured in, and its size then
  qint64 rendererStart = 0;
};

// Keeps the load on its way to what a course page takes: it has the page time limit to
// arrive in, and may grow the page renderer by no more than the page memory limit. A load
// that overruns either, or that a redirect led off the course, is stopped; it ends when
// the engine says so, or after a short grace when the engine says nothing.
class LoadWatchdog : public QObject {
  Q_OBJECT
 public:
  LoadWatchdog(QWebEnginePage& page, std::chrono::milliseconds timeLimit, QObject* parent);

  std::chrono::milliseconds timeLimit() const { return std::chrono::milliseconds(timeLimit_.interval()); }
  const std::optional<Load>& load() const { return load_; }
  bool usersLoad() const { return load_ && load_->asker == Asker::User; }

  // A load of `address` begins; it has all of the time limit, one begun while another is on
  // its way too. The blocked load for a stand-in shows nothing and is not watched.
  void begin(const QUrl& address, Asker asker);
  // The load on its way has ended, or its renderer has: it is watched no more.
  std::optional<Load> end();
  // A redirect of the load on its way to `to`, off the course, was not followed.
  void ledAway(const QUrl& to);

 signals:
  // A load the watchdog stopped ended without the engine saying so.
  void cutLoadEnded(const Load& load);

 private:
  void onTimeLimit();
  void measureRenderer();
  void cut(Cut why);

  QWebEnginePage& page_;
  std::optional<Load> load_;
  QTimer timeLimit_;
  QTimer rendererWatch_;  // the size of the page renderer while a page loads
};
