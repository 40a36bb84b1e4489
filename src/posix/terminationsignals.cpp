/*
 * Turns SIGTERM, SIGHUP and SIGINT into a call of `end` from the event loop. The constructor makes
 * a pipe and installs onSignal, which writes the signal's number as one byte to the pipe. A
 * QSocketNotifier on the read end then calls arrived, which empties the pipe and calls `end`.
 */
#include "posix/terminationsignals.h"

#include "platform/logging.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int pipeEnds[2] = {-1, -1};  // the handler's only state: it may touch nothing else

void onSignal(int signal) {
  const int saved = errno;
  const char byte = char(signal);
  // A full pipe holds enough bytes already to end the program.
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> end, QObject* parent)
    : QObject(parent), end_(std::move(end)) {
  // Both ends are non-blocking: a full pipe never blocks the handler, and arrived's read loop
  // stops once the pipe is empty.
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    qCWarning(lcStartup) << "the end signals cannot be taken; they end the program at once:" << strerror(errno);
    pipeEnds[0] = pipeEnds[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::arrived);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  if (pipeEnds[0] < 0) return;
  for (int signal : kSignals) ::signal(signal, SIG_DFL);
  delete notifier_;
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::arrived() {
  char byte = 0;
  // Reads every waiting byte, so signals that arrive close together give one call of `end`; byte
  // keeps the last number read.
  while (::read(pipeEnds[0], &byte, 1) == 1) {
  }
  qCInfo(lcStartup) << "ended by signal" << int(byte);
  if (end_) end_();
}
