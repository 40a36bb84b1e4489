#pragma once
// The find bar: a strip above the page with the text to find, steps to the next and the
// previous match, how many the page holds, and a close button. It finds in the page of the
// browser it is given. Its keys, while it has the keyboard: Enter the next match,
// Shift+Enter the one before, Esc closes it.
#include "viewer/strip.h"

class Browser;
class QLabel;
class QLineEdit;
class QToolButton;

class FindBar : public Strip {
  Q_OBJECT
 public:
  FindBar(Browser& browser, QWidget* parent);

  QLineEdit* input() const { return txtFind; }
  QLabel* matches() const { return lblMatches; }

  // Shows the bar with the keyboard in it, its text selected for typing.
  void open();
  // "3 of 12"; a note when the text is nowhere in the page.
  void showResult(int activeMatch, int matches);
  // Forgets the count, as for a page that has not been searched yet.
  void clearResult();
  bool takeKey(int keyCode, int shift) override;

 private:
  void find(bool backward);
  void closing() override;  // the highlights go with the bar

  Browser& browser_;
  QLineEdit* txtFind;
  QToolButton* cmdFindPrev;
  QToolButton* cmdFindNext;
  QLabel* lblMatches;
};
