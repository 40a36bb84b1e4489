/*
 * Runs the history window: LoadHist reads the history log, looks its records' titles up in the
 * pages file, and lists them through a RowsModel that reads the held HistoryList directly. list_
 * is changed only inside the model's replace calls, so the view learns of each change. It is
 * emptied again when the program hides the window. A double-click or Enter opens the selected
 * row's page in the main window.
 */
#include "history/frmhist.h"

#include "kit/design.h"
#include "kit/rowsmodel.h"
#include "logic/history/historylog.h"
#include "logic/search/datafiles.h"
#include "logic/startup/presence.h"
#include "logic/text/codepage.h"
#include "platform/filesystem.h"
#include "platform/logging.h"
#include "sidewin/host.h"
#include "sidewin/sidewindows.h"

#include <QHideEvent>
#include <QLabel>
#include <QListView>

frmHist::frmHist(SideWindowHost& host, SideWindows& windows) : SideWindow(SideWindowKind::History, host, windows) {
  lbResults = makeResultList(this, design::kHistResults, QStringLiteral("Pages visited"));
  // The model keeps no copy: the row count and text come from list_ at the moment the view asks.
  model_ = new RowsModel([this] { return list_.size(); }, [this](int row) { return list_.text(row); }, this);
  lbResults->setModel(model_);
  help()->raise();
  setTabOrder(lbResults, commandBar().cmdCont);
  lbResults->setFocus();

  connect(lbResults, &QListView::doubleClicked, this, &frmHist::lbResults_DblClick);
}

frmHist::~frmHist() = default;

QString frmHist::HistPage(int row) const { return cp1252::decode(list_.histPage(row)); }

void frmHist::openOnArrival(bool) { LoadHist(); }

void frmHist::LoadHist() {
  model_->replace([&] { list_ = {}; });
  history::HistoryList list;
  // A missing or unreadable log is read as empty, which gives an empty history.
  list.setLog(readLog().value_or(QByteArray()));
  if (list.tooManyRecords()) tell(QStringLiteral("Too many History entries!"));
  list.lookUpTitles(readProgramFile(search::kPagesFile, lcHistory, "the history lists its records without titles"));
  if (list.catalogueStatus() && list.catalogueStatus()->tooMany) tell(QStringLiteral("Too many files!"));
  model_->replace([&] { list_ = std::move(list); });
  lbResults->clearSelection();
  lbResults->setCurrentIndex({});
  windows_.show(*this);
}

std::optional<QByteArray> frmHist::readLog() {
  const QString path = HistoryLog::pathIn(services_.userDir);
  // When the log is not found, nothing is said unless its path holds a folder; reading that folder
  // then fails and the reason is told.
  if (!services_.fileExists(path, this)) {
    // No log is an empty history; a folder where the log should be is worth saying.
    if (const Result<FileState> state = services_.files.state(path); !state || *state != FileState::Folder)
      return std::nullopt;
  }
  Result<QByteArray> log = search::readWholeFile(services_.files, path);
  if (!log) {
    qCWarning(lcHistory) << "cannot read" << path << ":" << log.error();
    tell(QStringLiteral("Your reading history cannot be read:\n%1\n\n%2.").arg(path, log.error()));
  }
  return std::move(log).take();
}

void frmHist::hideEvent(QHideEvent* event) {
  SideWindow::hideEvent(event);
  // The list is read afresh at every opening: a long history is not kept meanwhile. A
  // minimised window (told by the window system) still shows its list when restored.
  if (!event->spontaneous()) model_->replace([&] { list_ = {}; });
}

void frmHist::lbResults_DblClick() {
  const QModelIndexList selected = lbResults->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return;
  const QString page = list_.pageToOpen(selected.first().row());
  // A row may name no page to open; the double-click is then ignored.
  if (page.isEmpty()) return;
  openInMainWindow(page);
}

void frmHist::enterPressed(int& key) {
  // Zeroing the key keeps Enter from being handled any further by the window.
  key = 0;
  // Enter then acts as a double-click would on the selected row.
  if (focusWidget() == lbResults) selectRowForEnter(*lbResults);
  lbResults_DblClick();
}

// A window 400 by 300 gives a list 380 by 240.
void frmHist::fitControls(int w, int h) { lbResults->resize(qRound(0.95 * w), qRound(0.8 * h)); }
