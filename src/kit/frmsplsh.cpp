/*
 * Builds a fixed-size, always-on-top splash holding one label, and shows it already painted over
 * another window ahead of a load that blocks the event loop.
 */
#include "kit/frmsplsh.h"

#include "kit/design.h"
#include "kit/fonts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWindow>

frmSplsh::frmSplsh() : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral(" "));  // no caption, as designed
  setAccessibleName(QStringLiteral("One moment please"));
  setAccessibleDescription(QStringLiteral("Tavrin is getting the search ready."));
  setFixedSize(design::kSplashClient);
  auto* Label1 = new QLabel(QStringLiteral("One moment please..."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(designFont(24));  // 18 points
  Label1->setGeometry(design::kSplashLabel);
}

void frmSplsh::showOver(const QWidget& over) {
  const QRect outer = over.frameGeometry();
  // A third of the way in: an outer frame at 100, 100 sized 900 x 600 puts the splash at 400, 300.
  move(outer.left() + outer.width() / 3, outer.top() + outer.height() / 3);
  show();
  raise();
  // A new window can only be painted once the window system has mapped it.
  QElapsedTimer mapping;
  mapping.start();
  // Waits at most 500 ms for exposure; user input stays queued meanwhile, so clicks are not
  // handled during the wait.
  while (windowHandle() && !windowHandle()->isExposed() && mapping.elapsed() < 500)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  repaint();
}
