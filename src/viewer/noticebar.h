#pragma once
// The strip that says for a few seconds what a command did with the page shown: a bookmark set
// or taken away, or not kept.
#include "viewer/strip.h"

class QLabel;
class QTimer;

class NoticeBar : public Strip {
  Q_OBJECT
 public:
  explicit NoticeBar(QWidget* parent);

  // Says `text` (plain text; the caller isolates words from outside in it), and goes by itself
  // after a few seconds.
  void tell(const QString& text);

  QLabel* text() const { return lblNotice; }

 private:
  void closing() override;

  QLabel* lblNotice;
  QTimer* goesAway_;
};
