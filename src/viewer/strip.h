#pragma once
// A strip above the page: the find bar, the offer of the place kept, a short notice. Each is a
// row of controls ending in a close button, with a thin line under it; the page area stacks the
// open ones above the page. While a strip has the keyboard its keys are its own (Esc closes
// it); the window, which sees every key first, hands them over.
#include <QWidget>

class QHBoxLayout;
class QToolButton;

class Strip : public QWidget {
  Q_OBJECT
 public:
  bool hasFocusWithin() const;
  // A key while the strip has the keyboard (a key code and shift state of kit/keypreview.h):
  // true when it was the strip's.
  virtual bool takeKey(int keyCode, int shift);
  // Hides the strip; says so when it was open.
  void close();

 signals:
  // The strip was closed; `hadKeyboard`: the keyboard was in it, and has to go somewhere.
  void closed(bool hadKeyboard);

 protected:
  // `name` is the object's name, `accessibleName` what a screen reader calls the strip.
  Strip(const QString& name, const QString& accessibleName, QWidget* parent);
  // The controls go into the row, left to right; the close button, named `closeName`, ends it.
  QHBoxLayout& row() const { return *row_; }
  void endRow(const QString& closeName);
  // Called as the strip closes, before it says so.
  virtual void closing() {}

 private:
  QHBoxLayout* row_;
};
