/*
 * Appends one quoted, Windows-1252 record per page arrival to the history log, and turns each
 * stage at which the append can fail into a logged warning and a failed Done carrying the reason.
 */
#include "logic/history/historylog.h"

#include "logic/text/codepage.h"
#include "platform/filesystem.h"
#include "platform/logging.h"

Done HistoryLog::append(const QString& page) {
  using Stage = AppendFailure::Stage;
  const auto appended = files_.append(path_, '"' + cp1252::encode(page) + "\"\r\n");
  if (appended) return {};
  const AppendFailure& failure = appended.error();
  switch (failure.stage) {
    case Stage::NotRegular:
      // std::exchange sets the flag and returns its old value, so only the first such failure is
      // logged, but every one is still returned as failed.
      if (!std::exchange(saidNotRegular_, true))
        qCWarning(lcHistory) << "nothing is recorded in" << path_ << ": it is not a regular file";
      return Done::failed(QStringLiteral("it is not a regular file"));
    case Stage::NotOpened:
      qCWarning(lcHistory) << "cannot open" << path_ << ":" << failure.why;
      return Done::failed(failure.why);
    case Stage::NotWritten:
      if (!failure.leftOver.isEmpty())
        qCWarning(lcHistory) << "cannot take back a partial record from" << path_ << ":" << failure.leftOver;
      qCWarning(lcHistory) << "cannot record" << page << "in" << path_ << ":" << failure.why;
      return Done::failed(failure.why);
  }
  return Done::failed(failure.why);
}
