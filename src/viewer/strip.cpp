/*
 * Gives every strip the same look: a fixed height, a filled background, a line underneath and a
 * row that a subclass fills and ends with endRow(). A strip starts hidden. Esc without shift and
 * the close button both go through close(). close() hides the strip, runs closing(), then emits
 * closed().
 */
#include "viewer/strip.h"

#include "kit/keypreview.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {
constexpr int kHeight = 30;
}

Strip::Strip(const QString& name, const QString& accessibleName, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  setAccessibleName(accessibleName);
  setAutoFillBackground(true);
  setFixedHeight(kHeight);
  // A thin line under the strip parts it from the page.
  setStyleSheet(QStringLiteral("#%1 { border-bottom: 1px solid palette(mid); }").arg(name));
  // Without this attribute a plain QWidget subclass does not draw its style sheet's border.
  setAttribute(Qt::WA_StyledBackground);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(8, 3, 8, 4);
  row_->setSpacing(6);
  hide();
}

void Strip::endRow(const QString& closeName) {
  auto* close = new QToolButton(this);
  close->setObjectName(closeName);
  close->setToolTip(QStringLiteral("Close (Esc)"));
  close->setAccessibleName(QStringLiteral("Close"));
  close->setAutoRaise(true);
  close->setFocusPolicy(Qt::TabFocus);
  close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  row_->addWidget(close);
  connect(close, &QToolButton::clicked, this, &Strip::close);
}

bool Strip::hasFocusWithin() const {
  const QWidget* focus = window()->focusWidget();
  // A hidden strip never counts as having the keyboard, even if a control inside it still has
  // focus.
  return isVisible() && focus && (focus == this || isAncestorOf(focus));
}

bool Strip::takeKey(int key, int shift) {
  if (key != keys::kEscape || shift != 0) return false;
  close();
  return true;
}

void Strip::close() {
  if (isHidden()) return;
  // This is read before hide(): once the strip is hidden, hasFocusWithin() is always false.
  const bool hadKeyboard = hasFocusWithin();
  hide();
  closing();
  emit closed(hadKeyboard);
}
