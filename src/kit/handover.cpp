/*
 * Copies only the minimized and maximized flags onto the target, waits, then moves it only if it
 * is left normal.
 */
#include "kit/handover.h"

#include <QWidget>

void handOver(QWidget& from, QWidget& to, const TickWait& wait) {
  constexpr Qt::WindowStates kSizeStates = Qt::WindowMinimized | Qt::WindowMaximized;
  to.setWindowState((to.windowState() & ~kSizeStates) | (from.windowState() & kSizeStates));
  wait();
  if (!(to.windowState() & kSizeStates)) to.move(from.pos());
}
