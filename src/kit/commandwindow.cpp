/*
 * Serves as the base for the program's windows that carry the command bar and a help picture. It
 * builds the bar and a hidden PictureBox whose help is drawn on first use, and routes keys through
 * KeyPreview. Shared keys hide the help and turn Enter into a click on the focused button. They
 * also map Alt+Q, Alt+comma and Alt+period to quitting and to the previous and next commands.
 * Keyboard commands added by name also hide the help before they run.
 */
#include "kit/commandwindow.h"

#include "kit/design.h"
#include "kit/keypreview.h"
#include "kit/picturebox.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QAction>

namespace {

// A top-level QWidget reads as a "filler" to a screen reader; these windows are the
// program's main windows, as a QMainWindow would be.
QAccessibleInterface* readAsWindow(const QString&, QObject* object) {
  auto* window = qobject_cast<CommandWindow*>(object);
  return window && window->isWindow() ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

}  // namespace

CommandWindow::CommandWindow(CommandBar::Slot3 slot3, QRect helpArea, HelpPicture help)
    : bar_(this, slot3), drawHelp_(std::move(help.draw)) {
  // The accessibility factory is installed once per process, by the first window built.
  static const bool readAsWindows = (QAccessible::installFactory(readAsWindow), true);
  Q_UNUSED(readAsWindows);
  auto* picture = new PictureBox(this);
  picture->onClick = [this] { picHelp_Click(); };
  picHelp = picture;
  picHelp->setObjectName(QStringLiteral("picHelp"));
  picHelp->setAccessibleName(QStringLiteral("Help"));
  picHelp->setAccessibleDescription(help.text);
  picHelp->setGeometry(helpArea);
  picHelp->hide();
  KeyPreview::attach(
      this, [this](int& key, int& shift) { Form_KeyDown(key, shift); }, [this](int& ch) { Form_KeyPress(ch); });
}

CommandWindow::~CommandWindow() = default;

void CommandWindow::cmdHelp_Click() {
  if (picHelp->isVisible()) {
    picHelp->hide();
    return;
  }
  // The picture is drawn only when it is first shown, and then kept.
  if (picHelp->pixmap().isNull()) picHelp->setPixmap(drawHelp_());
  picHelp->show();
  picHelp->raise();
}

void CommandWindow::picHelp_Click() { picHelp->hide(); }

void CommandWindow::Form_KeyPress(int& character) {
  if (character == keys::kEscape) {
    picHelp->hide();
    character = 0;
  }
}

void CommandWindow::takeSharedKeys(int& key, int shift) {
  picHelp->hide();
  // Enter presses the button that has the keyboard, as Space does, before the window's own
  // Enter: a button outside a dialog takes only Space by itself.
  if (key == keys::kEnter && shift == 0) {
    if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()); button && button->isEnabled()) {
      // The key is cleared so the window's own Enter handling does not also run.
      key = 0;
      button->animateClick();
      return;
    }
  }
  if (!(shift & keys::kAlt)) return;
  if (key == keys::kQ) {
    key = 0;
    askToQuit();
  } else if (key == keys::kComma) {
    key = 0;
    cmdPrev_Click();
  } else if (key == keys::kPeriod) {
    key = 0;
    cmdNext_Click();
  }
}

void CommandWindow::rescueIfOffscreen() {
  // Only a window in its normal state that lies off the left of the screen is moved back.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) && x() < 0)
    move(design::kOffscreenRescue);
}

void CommandWindow::addKeyCommand(const QString& name, const QList<QKeySequence>& keys, std::function<void()> run) {
  auto* command = new QAction(name, this);
  command->setShortcuts(keys);
  // The shortcut acts only while this window is active.
  command->setShortcutContext(Qt::WindowShortcut);
  connect(command, &QAction::triggered, this, [this, run = std::move(run)] {
    picHelp->hide();
    run();
  });
  addAction(command);
}
