#pragma once
// The lists of My course as models: the bookmarks with their notes, and the progress through
// the modules, with the bar that draws a module's share read.
#include "kit/rowsmodel.h"
#include "logic/record/bookmarks.h"
#include "logic/record/pagesread.h"
#include "logic/session/readersession.h"
#include "logic/text/textrules.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QStyledItemDelegate>

#include <array>
#include <functional>
#include <vector>

// The bookmarks as the list shows them: module, title and note, the note editable.
class BookmarksModel : public QAbstractTableModel {
 public:
  enum Column { Module, Title, Note, Columns };

  // `noteNotSet`: tells the student why an edited note was not taken.
  BookmarksModel(ReaderSession& session, std::function<void(const QString&)> noteNotSet, QObject* parent)
      : QAbstractTableModel(parent), session_(session), noteNotSet_(std::move(noteNotSet)) {}

  void refresh() {
    beginResetModel();
    rows_ = session_.record().bookmarks().rows(session_.record().catalogue());
    endResetModel();
  }
  const reading::BookmarkRow* row(int r) const { return r >= 0 && r < int(rows_.size()) ? &rows_[size_t(r)] : nullptr; }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
      case Module: return QStringLiteral("Module");
      case Title: return QStringLiteral("Page");
      case Note: return QStringLiteral("Note (F2 to edit)");
    }
    return {};
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const reading::BookmarkRow* r = row(index.row());
    if (!r) return {};
    // The title and the note are shown isolated, and as plain text in their tool tips; the
    // editor gets the note as it is kept.
    switch (index.column()) {
      case Module:
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        return r->module > 0 ? QString::number(r->module) : QString();
      case Title:
      case Note: {
        const QString& text = index.column() == Title ? r->title : r->note;
        if (role == Qt::DisplayRole) return textrules::isolated(text);
        if (role == Qt::ToolTipRole) return outsideTextToolTip(text);
        if (role == Qt::EditRole && index.column() == Note) return text;
        return {};
      }
    }
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Note) f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    reading::BookmarkRow* r = index.column() == Note && role == Qt::EditRole ? mutableRow(index.row()) : nullptr;
    if (!r) return false;
    const QString page = r->page;
    if (const Done set = session_.setNote(page, value.toString()); !set) {
      noteNotSet_(set.error());
      return false;
    }
    // As the store keeps it: one paragraph. The session has the list made anew by then.
    if (reading::BookmarkRow* now = mutableRow(index.row()); now && now->page == page) {
      if (const reading::Bookmark* kept = session_.record().bookmarks().find(page)) now->note = kept->note;
      emit dataChanged(index, index);
    }
    return true;
  }

 private:
  reading::BookmarkRow* mutableRow(int r) { return r >= 0 && r < int(rows_.size()) ? &rows_[size_t(r)] : nullptr; }

  ReaderSession& session_;
  const std::function<void(const QString&)> noteNotSet_;
  std::vector<reading::BookmarkRow> rows_;
};

// The 24 modules with the pages read of each.
class ProgressModel : public QAbstractTableModel {
 public:
  enum Column { Module, Title, Read, Columns };
  static constexpr int kShareRole = Qt::UserRole;  // the share read, 0 to 1, for the bar

  ProgressModel(const reading::CourseCompanion& record, QObject* parent)
      : QAbstractTableModel(parent), record_(record) {}

  void refresh() {
    beginResetModel();
    modules_ = record_.progress();
    endResetModel();
  }
  const reading::ModuleProgress& module(int row) const { return modules_[size_t(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : pages::kModules; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
      case Module: return QStringLiteral("Module");
      case Title: return QStringLiteral("Begins with");
      case Read: return QStringLiteral("Pages read");
    }
    return {};
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= pages::kModules) return {};
    const reading::ModuleProgress& m = modules_[size_t(index.row())];
    if (role == kShareRole) return m.pages > 0 ? double(m.read) / m.pages : 0.0;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
      case Module: return QString::number(index.row() + 1);
      case Title: return role == Qt::DisplayRole ? textrules::isolated(m.title) : outsideTextToolTip(m.title);
      case Read: return QStringLiteral("%1 of %2").arg(m.read).arg(m.pages);
    }
    return {};
  }

 private:
  const reading::CourseCompanion& record_;
  std::array<reading::ModuleProgress, pages::kModules> modules_{};
};

// The pages read of a module as a bar, with "34 of 120" written over it.
class ProgressBarDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(2, 2, -2, -2);
    bar.state = option.state | QStyle::State_Horizontal;
    bar.minimum = 0;
    bar.maximum = 1000;
    bar.progress = int(index.data(ProgressModel::kShareRole).toDouble() * 1000);
    bar.text = index.data().toString();
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    bar.palette = option.palette;
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    return {text.width(), text.height() + 6};  // room for the bar around its text
  }
};
