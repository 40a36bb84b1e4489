/*
 * Helpers for the side windows' result lists: building the list view, the tool tip for outside
 * text, picking a row for Enter, and announcing result counts.
 */
#include "kit/rowsmodel.h"

#include "logic/text/textrules.h"

#include <QAccessible>
#include <QLabel>
#include <QListView>
#include <QTextDocument>

QString outsideTextToolTip(QStringView outside) {
  // Empty text gives an empty tool tip, which Qt shows as none.
  if (outside.isEmpty()) return {};
  return Qt::convertFromPlainText(textrules::isolated(outside), Qt::WhiteSpaceNormal);
}

QListView* makeResultList(QWidget* parent, const QRect& geometry, const QString& name) {
  auto* list = new QListView(parent);
  // Every list shares this object name; the accessible name tells them apart.
  list->setObjectName(QStringLiteral("lbResults"));
  list->setAccessibleName(name);
  list->setGeometry(geometry);
  list->setUniformItemSizes(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

bool selectRowForEnter(QListView& list) {
  if (!list.model() || list.model()->rowCount() == 0) return false;
  // An existing selection is left as it is, and Enter opens that row.
  if (list.selectionModel()->hasSelection()) return true;
  // Row 0 is used only when no row is current.
  list.setCurrentIndex(list.currentIndex().isValid() ? list.currentIndex() : list.model()->index(0, 0));
  list.selectionModel()->select(list.currentIndex(), QItemSelectionModel::ClearAndSelect);
  return true;
}

void showFound(QLabel& found, const QString& text, std::initializer_list<QWidget*> controls) {
  found.setText(text);
  for (QWidget* control : controls) {
    control->setAccessibleDescription(text);
    // Qt tells no one of a new description by itself; and the same count again is news too.
    QAccessibleEvent told(control, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&told);
  }
}
