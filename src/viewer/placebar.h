#pragma once
// The strip that offers to go back to the place kept from an earlier run ("Continue where you
// left off: <title>", Resume, close). It stays until it is closed, Resume is pressed or the
// offer is withdrawn.
#include "viewer/strip.h"

class QLabel;
class QPushButton;

class PlaceBar : public Strip {
  Q_OBJECT
 public:
  explicit PlaceBar(QWidget* parent);

  // Offers the place titled `title` (the page's, shown isolated as text from outside).
  void offer(const QString& title);
  bool offering() const { return !isHidden(); }

  QLabel* text() const { return lblPlace; }
  QPushButton* resumeButton() const { return cmdResume; }

 signals:
  void resumeRequested();

 private:
  QLabel* lblPlace;
  QPushButton* cmdResume;
};
