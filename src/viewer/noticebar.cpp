/*
 * Shows a plain-text notice in a strip with a close button. A single-shot timer closes the strip
 * after kToldFor. Each tell restarts the timer, so a newer notice gets its full time on screen.
 */
#include "viewer/noticebar.h"

#include "kit/fonts.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace {
// Long enough to read a short sentence, short enough not to be in the way.
constexpr std::chrono::seconds kToldFor{4};
}  // namespace

NoticeBar::NoticeBar(QWidget* parent) : Strip(QStringLiteral("noticeBar"), QStringLiteral("Notice"), parent) {
  lblNotice = new QLabel(this);
  lblNotice->setObjectName(QStringLiteral("lblNotice"));
  lblNotice->setFont(designFont(13));
  lblNotice->setTextFormat(Qt::PlainText);
  row().addWidget(lblNotice, 1);
  endRow(QStringLiteral("cmdNoticeClose"));
  goesAway_ = new QTimer(this);
  goesAway_->setSingleShot(true);
  goesAway_->setInterval(kToldFor);
  // The timer closes the strip the same way the close button does.
  connect(goesAway_, &QTimer::timeout, this, &Strip::close);
}

void NoticeBar::tell(const QString& text) {
  lblNotice->setText(text);
  show();
  goesAway_->start();
  // Tells assistive technology that the label's name changed, so a screen reader can speak the
  // notice without focus moving to it.
  QAccessibleEvent told(lblNotice, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&told);
}

// Stops any pending timeout when the strip is closed some other way.
void NoticeBar::closing() { goesAway_->stop(); }
