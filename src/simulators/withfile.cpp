/*
 * A small frameless window kept on top of the simulator, painted from the return picture, with a
 * sunken pressed picture laid over it while the left button is down. Load and Unload show and hide
 * it, each doing nothing when loaded_ already says so. A left release, Enter, Space or Ctrl+R
 * returns to the reader and shuts off the block that would bring the window back. A right button
 * in mouseDown asks whether to quit.
 */
#include "simulators/withfile.h"

#include "kit/keypreview.h"
#include "kit/returnpicture.h"
#include "logic/handover/blocks.h"
#include "logic/placement/placement.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

withfile::withfile(Host host)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picRuv29(new QLabel(this)),
      host_(std::move(host)),
      background_(picture(false)) {
  setObjectName(QStringLiteral("withfile"));
  setWindowTitle(QStringLiteral("withfile"));
  setAccessibleName(QStringLiteral("Return to text"));
  setAccessibleDescription(
      QStringLiteral("Left click, Enter or Ctrl+R: back to the course. Right click or Ctrl+Shift+R: quit the course."));
  // The simulator keeps the keyboard while the window comes and goes above it.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The background pixmap is made at kSize, so the fixed size lets it fill the window exactly.
  setFixedSize(kSize);
  picRuv29->setObjectName(QStringLiteral("picRuv29"));
  picRuv29->setAccessibleName(QStringLiteral("Return to text, held down"));
  picRuv29->setAccessibleDescription(QStringLiteral("The RETURN TO TEXT button, pressed."));
  picRuv29->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  picRuv29->setLineWidth(2);
  picRuv29->setPixmap(picture(true));
  picRuv29->setGeometry(kPressed);
  // The filter sends the picture's presses and releases to its own handlers and stops them there.
  picRuv29->installEventFilter(this);
  picRuv29->hide();
}

void withfile::Load() {
  // A repeated Load, as every poll tick sends while an exercise is open, neither moves nor
  // re-raises the window.
  if (loaded_) return;
  loaded_ = true;
  Form_Load();
}

void withfile::Form_Load() {
  picRuv29->hide();
  // The window sits on the top row, kRightMargin pixels in from the right edge; on a 1920-wide
  // screen its left edge is at 1920 - kRightMargin.
  setGeometry(host_.screenWidth() - kRightMargin, 0, kSize.width(), kSize.height());
  show();
  raise();
}

void withfile::Unload() {
  if (!loaded_) return;
  loaded_ = false;
  hide();
}

void withfile::mouseDown(Qt::MouseButton button, bool onPressedPicture) {
  if (button == Qt::LeftButton) {
    picRuv29->show();
  } else if (button == Qt::RightButton) {
    const auto answer = placement::msgBoxAt(*host_.messages,
                                            {QStringLiteral("Are you sure you want to quit?"), QStringLiteral("Tavrin"),
                                             MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Question, this},
                                            placement::kReturnWindowQuestion);
    // On Yes the block is shut off before endQX, and setFromWithfile is called only when the click
    // was on the pressed picture.
    if (answer == MessageBoxes::Answer::Yes) {
      blocks::shutOffQX(*host_.blocks);
      if (onPressedPicture) host_.setFromWithfile();
      host_.endQX();
    } else {
      // On No the pressed look goes, and the plain picture shows again.
      picRuv29->hide();
    }
  }
}

void withfile::mouseUp(Qt::MouseButton button) {
  if (button == Qt::LeftButton) returnToText();
}

void withfile::returnToText() {
  host_.activateReader();
  picRuv29->hide();
  Unload();
  // With the name gone, the reader's poll does not bring the window back.
  blocks::shutOffWithfile(*host_.blocks);
}

// Only R counts, and only with exactly Ctrl or exactly Ctrl+Shift. Any other mix of modifiers
// gives false, so the key goes on to other handling.
bool withfile::takeKey(int key, int shift) {
  if (key != keys::kR) return false;
  if (shift == keys::kCtrl) {
    returnToText();
    return true;
  }
  if (shift == (keys::kCtrl | keys::kShift)) {
    askToQuitCourse();
    return true;
  }
  return false;
}

void withfile::keyPressEvent(QKeyEvent* event) {
  const auto [code, shift] = KeyPreview::codeOf(*event);
  // The Ctrl+R keys are tried first. Enter, Space, the menu key and Shift+F10 then stand in for a
  // left or right click.
  if (takeKey(code, shift)) return;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: returnToText(); return;
    case Qt::Key_Menu: askToQuitCourse(); return;
    case Qt::Key_F10:
      if (event->modifiers() == Qt::ShiftModifier) {
        askToQuitCourse();
        return;
      }
      break;
    default: break;
  }
  QWidget::keyPressEvent(event);
}

void withfile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, background_);
}

void withfile::mousePressEvent(QMouseEvent* event) { Form_MouseDown(event->button()); }

void withfile::mouseReleaseEvent(QMouseEvent* event) { Form_MouseUp(event->button()); }

bool withfile::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picRuv29) {
    if (event->type() == QEvent::MouseButtonPress) {
      picRuv29_MouseDown(static_cast<QMouseEvent*>(event)->button());
      // Returning true stops the picture's clicks here, so they do not also reach the window's own
      // mouse handlers.
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      picRuv29_MouseUp(static_cast<QMouseEvent*>(event)->button());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The window's ground and the pressed picture come from the same call at kSize; only the pressed
// flag differs.
QPixmap withfile::picture(bool pressed) { return returnWindowPicture(kSize, pressed); }
