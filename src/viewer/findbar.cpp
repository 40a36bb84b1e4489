/*
 * Builds the find bar's row and ties it to the browser. Typing in the box or clicking an arrow
 * passes the box's text to Browser::find, and the browser's found signal comes back to showResult,
 * which fills the count label and tints the box when nothing matches. A newly completed page
 * clears the count. Closing the bar searches for empty text. Enter and Shift+Enter are handled in
 * takeKey, and every other key goes on to Strip.
 */
#include "viewer/findbar.h"

#include "kit/fonts.h"
#include "kit/keypreview.h"
#include "platform/browser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

FindBar::FindBar(Browser& browser, QWidget* parent)
    : Strip(QStringLiteral("findBar"), QStringLiteral("Find in page"), parent), browser_(browser) {
  const QFont font = designFont(13);

  auto* caption = new QLabel(QStringLiteral("Find:"), this);
  caption->setFont(font);
  txtFind = new QLineEdit(this);
  txtFind->setObjectName(QStringLiteral("txtFind"));
  txtFind->setAccessibleName(QStringLiteral("Text to find"));
  txtFind->setFont(font);
  txtFind->setClearButtonEnabled(true);
  // The clear button Qt puts in the box has no name of its own.
  for (auto* clear : txtFind->findChildren<QToolButton*>()) clear->setAccessibleName(QStringLiteral("Clear the text"));
  txtFind->setMinimumWidth(260);
  txtFind->setMaximumWidth(360);
  caption->setBuddy(txtFind);

  // Every arrow button gets the same setup. Its accessible name is its tooltip, so the key hint is
  // read out too. Qt::TabFocus lets a click on the button leave the keyboard in the text box.
  const auto button = [this](const char* name, const QString& tip) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
  };
  cmdFindPrev = button("cmdFindPrev", QStringLiteral("Previous match (Shift+Enter)"));
  cmdFindPrev->setArrowType(Qt::UpArrow);
  cmdFindNext = button("cmdFindNext", QStringLiteral("Next match (Enter)"));
  cmdFindNext->setArrowType(Qt::DownArrow);
  lblMatches = new QLabel(this);
  lblMatches->setObjectName(QStringLiteral("lblMatches"));
  lblMatches->setFont(font);
  lblMatches->setMinimumWidth(120);

  row().addWidget(caption);
  row().addWidget(txtFind);
  row().addWidget(cmdFindPrev);
  row().addWidget(cmdFindNext);
  row().addSpacing(4);
  row().addWidget(lblMatches);
  row().addStretch(1);
  endRow(QStringLiteral("cmdFindClose"));

  // Each change of the text finds afresh, from where the page is.
  connect(txtFind, &QLineEdit::textChanged, this, [this] { find(false); });
  // The down arrow searches forward and the up arrow backward, the same as Enter and Shift+Enter
  // in takeKey.
  connect(cmdFindNext, &QToolButton::clicked, this, [this] { find(false); });
  connect(cmdFindPrev, &QToolButton::clicked, this, [this] { find(true); });
  connect(&browser_, &Browser::found, this, &FindBar::showResult);
  // A new page has not been searched yet.
  connect(&browser_, &Browser::documentComplete, this, &FindBar::clearResult);
}

void FindBar::find(bool backward) { browser_.find(txtFind->text(), backward); }

bool FindBar::takeKey(int key, int shift) {
  // The mask lets this through only with no modifier or Shift alone. Shift 0 searches forward,
  // shift equal to kShift searches backward, and Ctrl+Enter falls through to Strip::takeKey.
  if (key == keys::kEnter && (shift & ~keys::kShift) == 0) {
    find(shift == keys::kShift);
    return true;
  }
  return Strip::takeKey(key, shift);
}

void FindBar::open() {
  show();
  txtFind->setFocus(Qt::ShortcutFocusReason);
  txtFind->selectAll();
}

void FindBar::showResult(int activeMatch, int matches) {
  // An empty box with zero matches shows a blank label and no tint, not "No matches". For example,
  // matches 12 with activeMatch 3 shows "3 of 12".
  const bool none = matches == 0 && !txtFind->text().isEmpty();
  lblMatches->setText(none      ? QStringLiteral("No matches")
                      : matches ? QStringLiteral("%1 of %2").arg(activeMatch).arg(matches)
                                : QString());
  // Nothing found shows in the box as well, where the eyes are: a pale red ground, with
  // dark text on it in any theme.
  txtFind->setStyleSheet(none ? QStringLiteral("QLineEdit { background: #fbd5d5; color: black; }") : QString());
}

// An empty search text goes through the same Browser::find call used for real searches.
void FindBar::closing() { browser_.find(QString(), false); }

void FindBar::clearResult() {
  lblMatches->clear();
  txtFind->setStyleSheet(QString());
}
