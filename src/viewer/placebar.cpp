/*
 * Builds the place strip's row: a plain-text label that takes the spare width, a Resume button,
 * then the close button that ends every strip. offer() fills the label with the page title, shows
 * the strip and then tells assistive technology that the label's name changed.
 */
#include "viewer/placebar.h"

#include "kit/fonts.h"
#include "logic/text/textrules.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

PlaceBar::PlaceBar(QWidget* parent)
    : Strip(QStringLiteral("placeBar"), QStringLiteral("Your place in the course"), parent) {
  const QFont font = designFont(13);
  lblPlace = new QLabel(this);
  lblPlace->setObjectName(QStringLiteral("lblPlace"));
  lblPlace->setFont(font);
  // The title comes from the page, so it is shown as plain text and never read as markup.
  lblPlace->setTextFormat(Qt::PlainText);
  cmdResume = new QPushButton(QStringLiteral("&Resume"), this);
  cmdResume->setObjectName(QStringLiteral("cmdResume"));
  cmdResume->setFont(font);
  cmdResume->setAutoDefault(false);
  row().setSpacing(8);
  row().addWidget(lblPlace, 1);
  row().addWidget(cmdResume);
  endRow(QStringLiteral("cmdPlaceClose"));
  connect(cmdResume, &QPushButton::clicked, this, &PlaceBar::resumeRequested);
}

void PlaceBar::offer(const QString& title) {
  lblPlace->setText(QStringLiteral("Continue where you left off: %1").arg(textrules::isolated(title)));
  show();
  // Sent after show(), so that a screen reader reads the new text.
  QAccessibleEvent shown(lblPlace, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&shown);
}
