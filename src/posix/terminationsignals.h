#pragma once
// SIGTERM, SIGHUP and SIGINT, taken into the event loop: a desktop's logout, `kill` and Ctrl+C
// in a terminal end the program through its own way out, which writes what waits to be
// written, instead of cutting it off. The handler only writes a byte to a pipe; the event loop
// reads it and calls `end`.
#include <QObject>

#include <functional>

class QSocketNotifier;

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  // Takes the signals over from now on; one object in a process at a time.
  explicit TerminationSignals(std::function<void()> end, QObject* parent = nullptr);
  ~TerminationSignals() override;  // the signals' default action comes back

 private:
  void arrived();

  std::function<void()> end_;
  QSocketNotifier* notifier_ = nullptr;
};
