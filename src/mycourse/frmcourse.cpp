/*
 * Builds the My course window from two lists over their own models and three buttons, and sends
 * double clicks, Enter, Delete, F2 and the buttons to methods that open pages in the main window
 * or change the record through the reader session. refresh() reloads the record and puts both
 * lists on their first rows; relist(), called after an import or a forgetting and, queued, on the
 * session's recordChanged, remakes the lists keeping the current rows where they still fit. Key
 * presses on the bookmarks list pass through eventFilter(), Enter through enterPressed().
 * fitControls() places every control by hand, top to bottom, sharing the height between the two
 * lists.
 */
#include "mycourse/frmcourse.h"

#include "mycourse/coursemodels.h"

#include "kit/design.h"
#include "kit/documentsfolder.h"
#include "kit/fonts.h"
#include "kit/keypreview.h"
#include "kit/rowsmodel.h"
#include "logic/pages/readingpages.h"
#include "logic/placement/placement.h"
#include "logic/session/readersession.h"
#include "logic/text/textrules.h"
#include "platform/logging.h"
#include "platform/messageboxes.h"
#include "sidewin/host.h"
#include "sidewin/sidewindows.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace {

// Edit triggers are off: a note's editor opens only through editNote() (F2), while a double click
// opens the bookmark's page.
QTreeView* makeList(QWidget* parent, const char* name, const QString& accessibleName) {
  auto* list = new QTreeView(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setAccessibleName(accessibleName);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setAllColumnsShowFocus(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setFont(designFont(13));
  return list;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  button->setFont(designFont(13));
  return button;
}

// Pixel sizes of the hand-made layout in fitControls(): the outer margin, a label's and a button's
// height, and the gap between stacked controls.
constexpr int kMargin = 24;
constexpr int kLabelHeight = 20;
constexpr int kButtonHeight = 26;
constexpr int kGap = 8;

}  // namespace

frmCourse::frmCourse(SideWindowHost& host, SideWindows& windows) : SideWindow(SideWindowKind::Course, host, windows) {
  ReaderSession& session = host_.session();

  lblBookmarks = new QLabel(QStringLiteral("Boo&kmarks"), this);
  lbBookmarks = makeList(this, "lbBookmarks", QStringLiteral("Bookmarks"));
  // The model only returns false for a refused note; this callback shows the student the session's
  // reason.
  bookmarkRows_ = new BookmarksModel(
      session, [this](const QString& why) { tell(QStringLiteral("The note cannot be kept:\n%1.").arg(why)); }, this);
  lbBookmarks->setModel(bookmarkRows_);
  // Delete and F2 on the bookmarks list are caught in eventFilter().
  lbBookmarks->installEventFilter(this);
  lblBookmarks->setBuddy(lbBookmarks);
  cmdExport = makeButton(this, "cmdExport", QStringLiteral("E&xport..."));
  cmdImport = makeButton(this, "cmdImport", QStringLiteral("I&mport..."));

  lblProgress = new QLabel(QStringLiteral("Pro&gress through the modules"), this);
  lbModules = makeList(this, "lbModules", QStringLiteral("Progress through the modules"));
  moduleRows_ = new ProgressModel(session.record(), this);
  lbModules->setModel(moduleRows_);
  // Only the Read column is drawn as a bar; the delegate, a child of the list, goes with it.
  lbModules->setItemDelegateForColumn(ProgressModel::Read, new ProgressBarDelegate(lbModules));
  lblProgress->setBuddy(lbModules);
  cmdForget = makeButton(this, "cmdForget", QStringLiteral("&Forget my place and progress"));
  for (QLabel* label : {lblBookmarks, lblProgress}) label->setFont(designFont(13, true));

  // The screen's order: the bookmarks and their buttons, the progress and its button, the bar.
  setTabOrder(lbBookmarks, cmdExport);
  setTabOrder(cmdExport, cmdImport);
  setTabOrder(cmdImport, lbModules);
  setTabOrder(lbModules, cmdForget);
  setTabOrder(cmdForget, commandBar().cmdCont);
  help()->raise();

  connect(lbBookmarks, &QTreeView::doubleClicked, this, &frmCourse::openBookmark);
  connect(lbModules, &QTreeView::doubleClicked, this, &frmCourse::openModule);
  connect(cmdExport, &QPushButton::clicked, this, &frmCourse::exportBookmarks);
  connect(cmdImport, &QPushButton::clicked, this, &frmCourse::importBookmarks);
  connect(cmdForget, &QPushButton::clicked, this, &frmCourse::forgetPlaceAndProgress);
  // Whoever else changes the record, the lists on screen follow it; a change of this window's
  // own is listed at once, and again once a note's editor has handed its text over and closed.
  connect(
      &session, &ReaderSession::recordChanged, this,
      [this] {
        // Queued, so the lists are remade only after the code that changed the record has
        // returned, never from inside it, as from the model's own setData(). A hidden window skips
        // it; openOnArrival() lists afresh anyway.
        if (isVisible()) relist();
      },
      Qt::QueuedConnection);
}

frmCourse::~frmCourse() = default;

// firstTime is not used: every arrival reloads the record and starts both lists on their first
// rows.
void frmCourse::openOnArrival(bool) {
  refresh();
  windows_.show(*this);
  lbBookmarks->setFocus();
}

void frmCourse::refresh() {
  // The record is loaded before the models take their rows from it.
  host_.session().loadRecord();
  bookmarkRows_->refresh();
  moduleRows_->refresh();
  for (QTreeView* list : {lbBookmarks, lbModules}) {
    list->resizeColumnToContents(0);
    // On an empty bookmarks list index(0, 0) is invalid, which leaves the list with no current
    // row.
    list->setCurrentIndex(list->model()->index(0, 0));
  }
}

void frmCourse::relist() {
  // The rows the keyboard was on stay current where they still are.
  const int bookmark = lbBookmarks->currentIndex().row();
  // Read before the refreshes, since a model reset drops the list's current index.
  const int module = lbModules->currentIndex().row();
  bookmarkRows_->refresh();
  moduleRows_->refresh();
  const int rows = bookmarkRows_->rowCount();
  // Example: row 7 current and 5 bookmarks left gives row 4; no current row (-1) gives row 0. The
  // modules are always pages::kModules rows, so only -1 needs mending there.
  if (rows > 0) lbBookmarks->setCurrentIndex(bookmarkRows_->index(std::clamp(bookmark, 0, rows - 1), 0));
  lbModules->setCurrentIndex(moduleRows_->index(std::max(module, 0), 0));
}

int frmCourse::rowToOpen(QTreeView* list) {
  // -1 for an empty list; row() turns it into nullptr, and openModule() stops on it.
  if (list->model()->rowCount() == 0) return -1;
  const QModelIndex current = list->currentIndex();
  return current.isValid() ? current.row() : 0;
}

void frmCourse::openPage(const QString& page) {
  openAddressInMainWindow(reading::address(services_.fileLocn, page, host_.screenClass()));
}

void frmCourse::openBookmark() {
  if (const reading::BookmarkRow* row = bookmarkRows_->row(rowToOpen(lbBookmarks))) openPage(row->page);
}

void frmCourse::openModule() {
  const int row = rowToOpen(lbModules);
  if (row < 0) return;
  // A module with an empty pageToOpen opens nothing.
  if (const QString page = moduleRows_->module(row).pageToOpen; !page.isEmpty()) openPage(page);
}

void frmCourse::removeBookmark() {
  const int current = rowToOpen(lbBookmarks);
  const reading::BookmarkRow* row = bookmarkRows_->row(current);
  // row points into the model's rows_; it is used only before refresh() below replaces them, and
  // after that only the number current is used.
  if (!row) return;
  if (const Done removed = host_.session().removeBookmark(row->page); !removed) {
    tell(QStringLiteral("The bookmark cannot be taken away:\n%1").arg(removed.error()));
    return;
  }
  bookmarkRows_->refresh();
  const int rows = bookmarkRows_->rowCount();
  // The same row number stays current, so the next bookmark takes the removed one's place;
  // removing the last of 6 rows (row 5) leaves row 4 current.
  if (rows > 0) lbBookmarks->setCurrentIndex(bookmarkRows_->index(std::min(current, rows - 1), 0));
}

void frmCourse::exportBookmarks() {
  const QString path = services_.askForFile({this, QStringLiteral("Export the bookmarks"),
                                             QDir(documentsFolder()).filePath(QStringLiteral("Tavrin bookmarks.txt")),
                                             QStringLiteral("Text files (*.txt);;All files (*)"), true});
  if (path.isEmpty()) return;
  ReaderSession& session = host_.session();
  if (const Done written = session.exportBookmarks(path); !written)
    tell(QStringLiteral("The bookmarks could not be written to\n%1\n\n%2.").arg(path, written.error()));
  else
    tell(QStringLiteral("%1 bookmarks written to\n%2").arg(session.record().bookmarks().size()).arg(path));
}

void frmCourse::importBookmarks() {
  const reading::Bookmarks& kept = host_.session().record().bookmarks();
  if (const Done& usable = kept.usable(); !usable) {
    // The fault is the bookmarks' own file: no file to import is worth asking for.
    tell(QStringLiteral("No bookmarks can be imported: your bookmarks file\n%1\nis kept as it is and not "
                        "changed this run:\n\n%2.")
             .arg(kept.path(), usable.error()));
    return;
  }
  const QString path = services_.askForFile({this, QStringLiteral("Import bookmarks"), documentsFolder(),
                                             QStringLiteral("Text files (*.txt);;All files (*)"), false});
  if (path.isEmpty()) return;
  const Result<reading::Bookmarks::Merged> merged = host_.session().importBookmarks(path);
  if (!merged) {
    tell(QStringLiteral("No bookmarks were taken from\n%1\n\n%2.").arg(path, merged.error()));
    return;
  }
  // The lists are remade before the message is shown, so the added bookmarks are already listed
  // behind it.
  relist();
  QString said = QStringLiteral("%1 bookmarks added, %2 notes taken over, %3 already there.")
                     .arg(merged->added)
                     .arg(merged->notesChanged)
                     .arg(merged->unchanged);
  if (merged->notAdded > 0)
    said += QStringLiteral("\n%1 were not added: not pages of the course, or too many.").arg(merged->notAdded);
  tell(said);
}

void frmCourse::forgetPlaceAndProgress() {
  const auto answer = placement::msgBoxAt(
      services_.messages,
      {QStringLiteral("Forget your place in the course and the pages you have read?\nYour bookmarks stay."),
       QStringLiteral("Tavrin"), MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Question, this},
      placement::kQuitQuestion);
  if (answer != MessageBoxes::Answer::Yes) return;
  if (const Done forgotten = host_.session().forgetPlaceAndProgress(); !forgotten)
    tell(QStringLiteral("Your place and progress could not be forgotten:\n%1.").arg(forgotten.error()));
  // relist() runs after a failure too, so the lists show what the record holds now.
  relist();
}

// ---- Keys ---------------------------------------------------------------------------

void frmCourse::enterPressed(int& key) {
  // Enter in a note being edited is the editor's.
  QWidget* focus = focusWidget();
  // key is zeroed only when one of the two lists has the focus; elsewhere, a note's open editor
  // included, Enter is left as it came.
  if (focus == lbBookmarks) {
    key = 0;
    openBookmark();
  } else if (focus == lbModules) {
    key = 0;
    openModule();
  }
}

bool frmCourse::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on the bookmarks list are looked at; Delete and F2 return true so the list
  // does not get them as well, and every other key goes on to SideWindow's filter.
  if (watched != lbBookmarks || event->type() != QEvent::KeyPress) return SideWindow::eventFilter(watched, event);
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Delete: removeBookmark(); return true;
    case Qt::Key_F2: editNote(); return true;
    default: return SideWindow::eventFilter(watched, event);
  }
}

void frmCourse::editNote() {
  const int row = rowToOpen(lbBookmarks);
  if (row < 0) return;
  // The current index is moved to the Note column so the editor opens on the note whichever column
  // was current.
  const QModelIndex note = bookmarkRows_->index(row, BookmarksModel::Note);
  lbBookmarks->setCurrentIndex(note);
  lbBookmarks->edit(note);
}

// ---- Layout -------------------------------------------------------------------------

void frmCourse::fitControls(int width, int height) {
  const int top = design::kTxtInput.top() - 8;
  const int inner = std::max(0, width - 2 * kMargin);
  // The height for the two lists: the window less the top, less two label-and-button bands with
  // two gaps each, less the bottom margin; never below 0 on a small window.
  const int lists = std::max(0, height - top - 2 * (kLabelHeight + kButtonHeight + 2 * kGap) - kMargin);
  // The 24 modules whole where there is room for them (and for some bookmarks besides); the
  // bookmarks take the rest.
  const int moduleRow = std::max(lbModules->sizeHintForRow(0), 1);
  const int allModules = moduleRow * pages::kModules + lbModules->header()->sizeHint().height() + 4;
  // The modules get their whole height but at most 3/5 of the lists' height. Example: rows of 20
  // and a header of 24 need 508; with 500 to share, the modules get 300 and the bookmarks 200,
  // with 1000 the modules 508 and the bookmarks 492.
  const int bookmarkList = lists - std::min(allModules, lists * 3 / 5);
  int y = top;
  lblBookmarks->setGeometry(kMargin, y, inner, kLabelHeight);
  y += kLabelHeight;
  lbBookmarks->setGeometry(kMargin, y, inner, bookmarkList);
  lbBookmarks->setColumnWidth(BookmarksModel::Title, inner * 2 / 5);
  y += bookmarkList + kGap;
  cmdExport->setGeometry(kMargin, y, 120, kButtonHeight);
  // The two buttons are 120 wide, the second kGap to the right of the first (128 = 120 + 8).
  cmdImport->setGeometry(kMargin + 128, y, 120, kButtonHeight);
  y += kButtonHeight + kGap;
  lblProgress->setGeometry(kMargin, y, inner, kLabelHeight);
  y += kLabelHeight;
  lbModules->setGeometry(kMargin, y, inner, lists - bookmarkList);
  lbModules->setColumnWidth(ProgressModel::Title, inner / 2);
  y += lists - bookmarkList + kGap;
  cmdForget->setGeometry(kMargin, y, 260, kButtonHeight);
}
