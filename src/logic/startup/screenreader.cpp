/*
 * Decides whether the course pages are opened to screen readers. A non-blank user value of the
 * variable decides first, and only without one is the bus asked, with its screen-reader flag
 * checked before the general one.
 */
#include "logic/startup/screenreader.h"

namespace screenreader {

Choice choose(const Environment& environment, const std::function<std::optional<BusStatus>()>& askBus) {
  const QString own = environment(kPagesVariable).trimmed();
  if (!own.isEmpty()) {
    // Only an exact "0" after trimming closes them: " 0 " closes too, while "false" or "no" opens
    // them.
    const bool open = own != u"0";
    return {open, false,
            QStringLiteral("%1=%2 is set: the course pages are %3 to screen readers")
                .arg(QLatin1String(kPagesVariable), own, open ? u"open" : u"closed")};
  }
  // An empty askBus function counts as no bus, so the pages stay closed.
  const std::optional<BusStatus> bus = askBus ? askBus() : std::nullopt;
  if (!bus)
    return {false, true, QStringLiteral("no accessibility bus: the course pages are not opened to screen readers")};
  if (bus->screenReaderEnabled)
    return {true, true, QStringLiteral("a screen reader runs: the course pages are opened to it")};
  if (bus->isEnabled)
    return {true, true, QStringLiteral("assistive technologies are switched on: the course pages are opened to them")};
  return {false, true, QStringLiteral("no screen reader runs: the course pages are not opened to screen readers")};
}

}  // namespace screenreader
