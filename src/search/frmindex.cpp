/*
 * Shows the words of the course's word file that begin with the typed text. LoadWords reads the
 * file into WordText on the window's first arrival. Each edit of txtInput filters WordText into
 * rows_, which the RowsModel reads row by row. Picking a word, by double-click or Enter, hands
 * over to the search window, types the word there and runs its search, then shows the search page
 * in the host.
 */
#include "search/frmindex.h"

#include "kit/design.h"
#include "kit/fonts.h"
#include "kit/handover.h"
#include "kit/rowsmodel.h"
#include "logic/search/datafiles.h"
#include "platform/logging.h"
#include "search/frmsearch.h"
#include "sidewin/host.h"
#include "sidewin/sidewindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>

frmIndex::frmIndex(SideWindowHost& host, SideWindows& windows) : SideWindow(SideWindowKind::Index, host, windows) {
  const QFont font = designFont(13);  // 9.75 points
  txtInput = new QLineEdit(this);
  txtInput->setObjectName(QStringLiteral("txtInput"));
  txtInput->setAccessibleName(QStringLiteral("Words beginning with"));
  txtInput->setFont(font);
  txtInput->setGeometry(design::kTxtInput);
  lblIndex = new QLabel(QStringLiteral("Index Results:"), this);
  lblIndex->setFont(font);
  lblIndex->setGeometry(design::kLblSearch);
  lblFound = new QLabel(QStringLiteral("Found:"), this);
  lblFound->setObjectName(QStringLiteral("lblFound"));
  lblFound->setFont(font);
  lblFound->setGeometry(design::kLblFound);
  lbResults = makeResultList(this, design::kLbResults, QStringLiteral("Index results"));
  // The model keeps no rows of its own: both lambdas read rows_ and WordText each time they are
  // called, which is why both are changed only inside model_->replace.
  model_ = new RowsModel([this] { return int(rows_.size()); },
                         [this](int row) { return WordText.row(rows_[size_t(row)]); }, this);
  lbResults->setModel(model_);
  help()->raise();

  setTabOrder(txtInput, lbResults);
  setTabOrder(lbResults, commandBar().cmdCont);
  txtInput->setFocus();

  connect(txtInput, &QLineEdit::textChanged, this, &frmIndex::txtInput_Change);
  connect(lbResults, &QListView::doubleClicked, this, &frmIndex::lbResults_DblClick);
}

frmIndex::~frmIndex() = default;

// Reads the words only the first time; later arrivals just show the window again, with its text
// and list as they were.
void frmIndex::openOnArrival(bool firstTime) {
  if (firstTime)
    LoadWords();
  else
    windows_.show(*this);
}

void frmIndex::LoadWords() {
  // A file that is not there leaves the list empty: every filter finds no word.
  const search::WordTable words = search::WordTable::read(
      readProgramFile(search::kWordsFile, lcSearch, "the index lists no word").value_or(QByteArray()));
  search::logReadStatus(services_.programFolder + u'/' + search::kWordsFile, words.status());
  if (words.status().tooMany) tell(QStringLiteral("Too many words!"));
  // The index is replaced and rows_ emptied together, so the list stays empty until txtInput
  // changes.
  model_->replace([&] {
    WordText = search::WordIndex(words);
    rows_ = {};
  });
  windows_.show(*this);
}

void frmIndex::txtInput_Change() {
  model_->replace([&] { rows_ = WordText.filter(txtInput->text()); });
  showFound(*lblFound, search::WordIndex::foundText(qsizetype(rows_.size())), {txtInput, lbResults});
}

void frmIndex::lbResults_DblClick() {
  const QModelIndexList selected = lbResults->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return;
  // The entry's searchBoxText, not the list's row text, is what goes into the search window.
  const QString word = WordText.searchBoxText(rows_[size_t(selected.first().row())]);
  handOver(*this, host_.mainWindow(), services_.waitOneSecond);
  auto* search = qobject_cast<frmSearch*>(windows_.window(SideWindowKind::Search));
  if (search) {
    handOver(*this, *search, services_.waitOneSecond);
    // Searched at once, though the search data may only load when its window opens: the
    // first time, the word waits in the text box with nothing found yet.
    search->input()->setText(word);
    search->cmdFTS_Click();
  }
  // The search window's page is shown even when no search window exists, and this window then
  // hides.
  host_.navigateWeb1(windows_.triggerPage(SideWindowKind::Search));
  hide();
}

void frmIndex::enterPressed(int& key) {
  key = 0;
  // From the text box as from the list: with no word picked, the first that begins with the text.
  if (focusWidget() == lbResults || focusWidget() == txtInput) selectRowForEnter(*lbResults);
  // Called even when no row ends up selected; lbResults_DblClick then returns at once.
  lbResults_DblClick();
}

void frmIndex::fitControls(int w, int h) {
  lbResults->resize(qRound(0.95 * w), qRound(0.8 * h));
  txtInput->resize(qRound(0.8 * w), txtInput->height());
}
