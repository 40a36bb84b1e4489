#include "kit/keypreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <optional>

void KeyPreview::attach(QWidget* window, KeyDown keyDown, KeyPress keyPress) {
  static KeyPreview* preview = [] {
    auto* p = new KeyPreview;
    p->setParent(qApp);
    qApp->installEventFilter(p);
    return p;
  }();
  preview->windows_.insert(window, {std::move(keyDown), std::move(keyPress)});
  QObject::connect(window, &QObject::destroyed, preview, [window] { preview->windows_.remove(window); });
}

int KeyPreview::keyCode(int qtKey) {
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return keys::kEnter;
    case Qt::Key_Escape: return keys::kEscape;
    case Qt::Key_PageUp: return keys::kPageUp;
    case Qt::Key_PageDown: return keys::kPageDown;
    case Qt::Key_Comma:
    case Qt::Key_Less: return keys::kComma;  // the key, whatever Shift makes of it
    case Qt::Key_Period:
    case Qt::Key_Greater: return keys::kPeriod;
    default: return -1;
  }
}

std::pair<int, int> KeyPreview::codeOf(const QKeyEvent& key) {
  const Qt::KeyboardModifiers m = key.modifiers();
  return {keyCode(key.key()), (m & Qt::ShiftModifier ? keys::kShift : 0) | (m & Qt::ControlModifier ? keys::kCtrl : 0) |
                                  (m & Qt::AltModifier ? keys::kAlt : 0)};
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  // A key a control ignores travels on to its parents: it is seen once, first, on its way to
  // the control that has its window's focus (the window itself when none has). `watched` is
  // compared, never asked: the engine sends keys to its own objects while they are being
  // destroyed, when nothing may be asked of them.
  std::optional<Handlers> handlers;  // a copy: a handler may make a window of its own, which joins the table
  for (auto it = windows_.cbegin(); it != windows_.cend() && !handlers; ++it) {
    const QWidget* focus = it.key()->focusWidget();
    if (watched == (focus ? focus : it.key())) handlers = it.value();
  }
  if (!handlers) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  auto [code, shift] = codeOf(*key);
  handlers->keyDown(code, shift);
  if (code == 0) return true;
  if (key->text().size() == 1 && handlers->keyPress) {
    int character = key->text()[0].unicode();
    handlers->keyPress(character);
    if (character == 0) return true;
  }
  return false;
}
