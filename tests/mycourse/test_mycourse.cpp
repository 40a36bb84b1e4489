// The student's place, bookmarks and progress in the windows, on fakes: the bar that offers the
// place kept, Ctrl+D, and the "My course" window with its lists, keys, export and import.
#include "kit/keypreview.h"
#include "logic/record/bookmarks.h"
#include "logic/record/readingplace.h"
#include "logic/text/textrules.h"
#include "mycourse/frmcourse.h"
#include "support/files.h"
#include "support/readeronfakes.h"
#include "viewer/noticebar.h"
#include "viewer/pagearea.h"
#include "viewer/placebar.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeView>

namespace {
const QString& kBase = kCourseBase;

// Module 3 has four pages in the catalogue, module 7 one.
const QByteArray kFiles =
    "1\tqxd.qx\tStart\r\n"
    "2\tqx030001.qx\tModule 3 \x96 Series circuits\r\n"
    "3\tqx030002.qx\tModule 3 \x96 Current in a series circuit\r\n"
    "4\tqx030003.qx\tModule 3 \x96 Voltage in a series circuit\r\n"
    "5\tqx030004.qx\tModule 3 \x96 Summary\r\n"
    "6\tqx070012.qx\tModule 7 \x96 Capacitors\r\n";

// A title or note as the windows show text from outside: isolated.
QString shown(const QString& outside) { return QChar(0x2068) + outside + QChar(0x2069); }

// The tool tip the view shows for the cell at `index`, hovered: its label, or null.
QLabel* hoverToolTip(QTreeView* list, const QModelIndex& index) {
  QToolTip::hideText();
  const QPoint at = list->visualRect(index).center();
  QHelpEvent hover(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &hover);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == u"qtooltip_label" && w->isVisible()) return qobject_cast<QLabel*>(w);
  return nullptr;
}

// What a label shows to the eye: its text as Qt reads it for its format.
QString seenIn(const QLabel& label) {
  const bool rich =
      label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
  if (!rich) return label.text();
  QTextDocument document;
  document.setHtml(label.text());
  return document.toPlainText();
}

QStringList column(QTreeView* list, int col) {
  QStringList out;
  for (int r = 0; r < list->model()->rowCount(); ++r) out << list->model()->index(r, col).data().toString();
  return out;
}
}  // namespace

class TestMyCourse : public QObject, ReaderOnFakes {
  Q_OBJECT

  QTemporaryDir dir;
  QString userDir() const { return dir.filePath("appdata/Vendrel/TavrinLab/"); }

  frmQX& start(const QByteArray& files = kFiles) {
    startReader(dir.filePath("appdata"), dataFilesIn(dir.path(), files, "OHM\t2\t\r\n"));
    return *form;
  }
  // `page` arrives; a module's entry page leads on to its class page, which arrives too.
  void arrive(const QString& page, int height = 2000) {
    fake->browser->height = height;
    fake->browser->arrive(kBase + page, {kBase + "s", kBase + "p", kBase + "n"});
    if (page.endsWith(u"0001.qx"))
      fake->browser->arrive(kBase + "mod" + page.mid(2, 2) + "d.qx", {kBase + "s", kBase + "p", kBase + "n"});
  }
  static int press(frmQX& w, int key, int shift) {
    w.Form_KeyDown(key, shift);
    return key;
  }
  frmCourse& openCourse(frmQX& w) {
    typeKeys(w, QKeySequence(u"Ctrl+B"_qs));
    auto& course = static_cast<frmCourse&>(*w.sideWindows().window(SideWindowKind::Course));
    w.sideWindows().activated(course);  // as the window system tells it when it comes up
    return course;
  }

 private slots:
  void cleanup() {
    closeReader();
    QDir(dir.filePath("appdata")).removeRecursively();
  }

  // A place kept from an earlier run is offered once the start page has arrived; Resume opens
  // it, recorded, and scrolls it to where it was (the same share of a page that is now higher).
  void thePlaceKeptIsOfferedAndResumed() {
    QVERIFY(QDir().mkpath(userDir()));
    QVERIFY(writeFile(userDir() + "place.txt", "tavrin place 1\nqx030002.qx\t500\t1000\tOwn title\n"));
    frmQX& w = start();
    QVERIFY(!w.pageArea().hasPlaceBar());  // nothing is built before the first page
    arrive("qxd.qx");
    PlaceBar& bar = w.pageArea().placeBar();
    QVERIFY(bar.isVisibleTo(&w) && bar.offering());
    QCOMPARE(bar.text()->text(),
             "Continue where you left off: " + shown(u"Module 3 \u2013 Current in a series circuit"_qs));
    QCOMPARE(bar.resumeButton()->text(), QStringLiteral("&Resume"));
    fake->browser->calls.clear();
    bar.resumeButton()->click();
    QVERIFY(!bar.isVisibleTo(&w));
    QCOMPARE(fake->browser->calls, QStringList{"navigate " + kBase + "qx030002.qx"});
    arrive("qx030002.qx", 3000);
    QCOMPARE(fake->browser->calls.last(), QStringLiteral("scroll 1500"));
    QVERIFY(readFile(w.historyPath()).endsWith("\"qx030002.qx\"\r\n"));
  }

  // The offer goes by itself when another page is opened, and with Esc in the bar.
  void theOfferGoesWithAnotherPageOrEsc() {
    QVERIFY(QDir().mkpath(userDir()));
    QVERIFY(writeFile(userDir() + "place.txt", "tavrin place 1\nqx030002.qx\t0\t0\t\n"));
    frmQX& w = start();
    arrive("qxd.qx");
    PlaceBar& bar = w.pageArea().placeBar();
    QVERIFY(bar.offering());
    arrive("qx070012.qx");
    QVERIFY(!bar.isVisibleTo(&w));

    cleanup();
    QVERIFY(QDir().mkpath(userDir()));
    QVERIFY(writeFile(userDir() + "place.txt", "tavrin place 1\nqx030002.qx\t0\t0\t\n"));
    frmQX& again = start();
    arrive("qxd.qx");
    PlaceBar& bar2 = again.pageArea().placeBar();
    bar2.resumeButton()->setFocus();
    QCOMPARE(press(again, keys::kEscape, 0), 0);
    QVERIFY(!bar2.isVisibleTo(&again));
    QCOMPARE(again.focusWidget(), again.web1()->widget());  // the keyboard back in the page
  }

  // Scrolling moves the place, written within about a second; a kill after that keeps it.
  void aScrolledPlaceIsWritten() {
    frmQX& w = start();
    arrive("qx030003.qx");
    (void)w;
    emit fake->browser->scrolled(700, 2100);
    QTRY_VERIFY_WITH_TIMEOUT(readFile(userDir() + "place.txt").contains("qx030003.qx\t700\t2100\t"), 5000);
  }

  void ctrlDBookmarksThePageOrTakesItAway() {
    frmQX& w = start();
    arrive("qx070012.qx");
    typeKeys(w, QKeySequence(u"Ctrl+D"_qs));
    NoticeBar& bar = w.pageArea().noticeBar();
    // Said once it is in the file.
    QTRY_COMPARE(bar.text()->text(), "Bookmarked: " + shown(u"Module 7 \u2013 Capacitors"_qs));
    QVERIFY(readFile(userDir() + "bookmarks.txt").contains("qx070012.qx"));
    QVERIFY(w.session().record().bookmarks().contains(u"qx070012.qx"));
    typeKeys(w, QKeySequence(u"Ctrl+D"_qs));
    QTRY_COMPARE(bar.text()->text(), "Bookmark taken away: " + shown(u"Module 7 \u2013 Capacitors"_qs));
    QVERIFY(!w.session().record().bookmarks().contains(u"qx070012.qx"));
    arrive("qxd.qx");
    typeKeys(w, QKeySequence(u"Ctrl+D"_qs));
    QVERIFY(bar.text()->text().startsWith(QStringLiteral("Not bookmarked:")));
  }

  // The window lists the bookmarks in course order and the modules with the pages read; Enter
  // opens a bookmark, or a module's first page not yet read.
  void theWindowListsBookmarksAndProgress() {
    frmQX& w = start();
    for (const char* page : {"qx070012.qx", "qx030001.qx", "qx030003.qx"}) {
      arrive(QString::fromLatin1(page));
      if (QByteArray(page) != "qx030003.qx") typeKeys(w, QKeySequence(u"Ctrl+D"_qs));
    }
    frmCourse& course = openCourse(w);
    QVERIFY(course.isVisible());
    QCOMPARE(course.windowTitle(), QStringLiteral("Tavrin - My course"));
    QCOMPARE(column(course.bookmarks(), 1),
             (QStringList{shown(u"Module 3 \u2013 Series circuits"_qs), shown(u"Module 7 \u2013 Capacitors"_qs)}));
    QCOMPARE(column(course.bookmarks(), 0), (QStringList{"3", "7"}));
    QCOMPARE(course.modules()->model()->rowCount(), 24);
    QCOMPARE(course.modules()->model()->index(2, 2).data().toString(), QStringLiteral("2 of 4"));
    QCOMPARE(course.modules()->model()->index(6, 2).data().toString(), QStringLiteral("1 of 1"));

    fake->browser->calls.clear();
    course.modules()->setFocus();
    course.modules()->setCurrentIndex(course.modules()->model()->index(2, 0));
    int key = keys::kEnter, shift = 0;
    course.Form_KeyDown(key, shift);
    QCOMPARE(key, 0);
    QCOMPARE(fake->browser->calls, QStringList{"navigate " + kBase + "qx030002.qx"});  // the first not read
    QVERIFY(!course.isVisible());
    QVERIFY(w.isVisible());  // at once, with its page loading: never no window at all

    w.sideWindows().activated(*w.sideWindows().window(SideWindowKind::Course));
    openCourse(w);
    fake->browser->calls.clear();
    course.bookmarks()->setFocus();
    course.bookmarks()->setCurrentIndex(course.bookmarks()->model()->index(1, 0));
    key = keys::kEnter;
    course.Form_KeyDown(key, shift);
    QCOMPARE(fake->browser->calls, QStringList{"navigate " + kBase + "qx070012.qx"});
  }

  // Delete takes a bookmark away, F2 edits its note; export, delete both, import: both back with
  // the note.
  void notesDeleteExportAndImport() {
    frmQX& w = start();
    for (const char* page : {"qx070012.qx", "qx030001.qx"}) {
      arrive(QString::fromLatin1(page));
      typeKeys(w, QKeySequence(u"Ctrl+D"_qs));
    }
    frmCourse& course = openCourse(w);
    QTreeView* list = course.bookmarks();
    const QModelIndex note = list->model()->index(0, 2);
    QVERIFY(list->model()->flags(note) & Qt::ItemIsEditable);
    QVERIFY(list->model()->setData(note, QStringLiteral("Check the\nseries rule."), Qt::EditRole));
    QCOMPARE(list->model()->index(0, 2).data().toString(), shown("Check the series rule."));
    // F2 opens the note in an editor; Esc there puts the edit away and the window stays, the
    // keyboard back on the row. The keys go the way the program gets them: through the key
    // preview every window has on the application, which sees them before the editor does.
    course.activateWindow();  // the student's window has the keyboard
    QVERIFY(QTest::qWaitForWindowActive(&course));
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_F2);
    QPointer<QWidget> editor = course.focusWidget();
    QVERIFY(editor && editor != list);
    QTest::keyClicks(editor, QStringLiteral("not kept"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(course.isVisible() && !w.isVisible());
    QVERIFY(!editor || !editor->isVisible());  // the editor is closed
    QCOMPARE(course.focusWidget(), list);
    QCOMPARE(list->currentIndex().row(), 0);
    QCOMPARE(list->model()->index(0, 2).data().toString(), shown("Check the series rule."));
    // Nor is the edit taken when the keyboard moves on.
    course.modules()->setFocus();
    QApplication::processEvents();
    QCOMPARE(list->model()->index(0, 2).data().toString(), shown("Check the series rule."));
    // Enter keeps an edit, and opens nothing.
    fake->browser->calls.clear();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    editor = course.focusWidget();
    QVERIFY(editor && editor != list);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral(" Twice."));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(list->model()->index(0, 2).data().toString(), shown("Check the series rule. Twice."));
    QVERIFY(!editor || !editor->isVisible());
    QCOMPARE(course.focusWidget(), list);
    QVERIFY(course.isVisible());
    QVERIFY(fake->browser->calls.isEmpty());
    QVERIFY(list->model()->setData(list->model()->index(0, 2), QStringLiteral("Check the series rule."), Qt::EditRole));

    const QString exported = dir.filePath("exported.txt");
    fake->fileAnswer = exported;
    course.exportBookmarks();
    QVERIFY(fake->fileQuestions.back().saving);
    QVERIFY(readFile(exported).contains(("Note: " + shown("Check the series rule.")).toUtf8()));

    list->setFocus();
    for (int i = 0; i < 2; ++i) {
      list->setCurrentIndex(list->model()->index(0, 0));
      QTest::keyClick(list, Qt::Key_Delete);
    }
    QCOMPARE(list->model()->rowCount(), 0);
    w.session().end();
    QVERIFY(!readFile(userDir() + "bookmarks.txt").contains("qx0"));

    course.importBookmarks();
    QVERIFY(!fake->fileQuestions.back().saving);
    QCOMPARE(column(list, 2), (QStringList{shown("Check the series rule."), ""}));
    QCOMPARE(column(list, 1),
             (QStringList{shown(u"Module 3 \u2013 Series circuits"_qs), shown(u"Module 7 \u2013 Capacitors"_qs)}));
    QVERIFY(fake->messages.asked.back().text.startsWith(QStringLiteral("2 bookmarks added")));
  }

  // "Forget my place and progress" asks first; Yes clears the place and the pages read, and
  // the bookmarks stay.
  void forgettingKeepsTheBookmarks() {
    frmQX& w = start();
    arrive("qx030001.qx");
    typeKeys(w, QKeySequence(u"Ctrl+D"_qs));
    frmCourse& course = openCourse(w);
    fake->messages.answers = {MessageBoxes::Answer::No};
    course.forgetPlaceAndProgress();
    QVERIFY(w.session().record().place().place());
    fake->messages.answers = {MessageBoxes::Answer::Yes};
    course.forgetPlaceAndProgress();
    const MessageBoxes::Message& question = fake->messages.asked.back();
    QCOMPARE(question.buttons, MessageBoxes::Buttons::YesNo);
    QCOMPARE(question.owner, &course);
    QVERIFY(question.placement);
    QVERIFY(!w.session().record().place().place());
    QCOMPARE(course.modules()->model()->index(2, 2).data().toString(), QStringLiteral("0 of 4"));
    QCOMPARE(course.bookmarks()->model()->rowCount(), 1);
  }

  // Forgetting takes the offer back with the place: back in the main window nothing is offered,
  // Resume opens nothing, and the next start offers nothing.
  void forgettingWithdrawsThePlaceOffered() {
    QVERIFY(QDir().mkpath(userDir()));
    QVERIFY(writeFile(userDir() + "place.txt", "tavrin place 1\nqx030002.qx\t500\t1000\t\n"));
    frmQX& w = start();
    arrive("qxd.qx");
    PlaceBar& bar = w.pageArea().placeBar();
    QVERIFY(bar.offering());
    frmCourse& course = openCourse(w);
    fake->messages.answers = {MessageBoxes::Answer::Yes};
    course.forgetPlaceAndProgress();
    QVERIFY(!bar.offering() && !bar.isVisibleTo(&w));
    fake->browser->calls.clear();
    bar.resumeButton()->click();
    w.session().resume();
    QCOMPARE(fake->browser->calls, QStringList());
    w.session().end();
    QCOMPARE(readFile(userDir() + "place.txt"), QByteArray("tavrin place 1\n"));

    closeReader();
    frmQX& again = start();
    arrive("qxd.qx");
    QVERIFY(!again.session().offered());
    QVERIFY(!again.pageArea().hasPlaceBar() || !again.pageArea().placeBar().offering());
  }

  // A bookmark whose file cannot be written is not said to be kept: Ctrl+D says so with the
  // reason, a box says once what cannot be saved, and once the file can be written again the
  // next change keeps everything.
  void aBookmarkThatCannotBeSavedIsSaidSo() {
    frmQX& w = start();
    arrive("qx070012.qx");
    w.session().end();  // the arrival's own changes are in their files
    const size_t boxesBefore = fake->messages.asked.size();
    fake->files.canWrite = false;
    typeKeys(w, QKeySequence(u"Ctrl+D"_qs));
    NoticeBar& bar = w.pageArea().noticeBar();
    QTRY_COMPARE(bar.text()->text(), "Not saved: " + shown(u"Module 7 \u2013 Capacitors"_qs) +
                                         " is bookmarked only until Tavrin closes (Permission denied).");
    QTRY_COMPARE(fake->messages.asked.size(), boxesBefore + 1);
    QVERIFY(fake->messages.asked.back().text.startsWith(
        QStringLiteral("Your bookmarks cannot be saved: Permission denied.")));
    typeKeys(w, QKeySequence(u"Ctrl+D"_qs));
    QTRY_VERIFY(bar.text()->text().startsWith("Not saved: the bookmark on " + shown(u"Module 7 \u2013 Capacitors"_qs)));
    QCOMPARE(fake->messages.asked.size(), boxesBefore + 1);  // said once
    QVERIFY(!QFile::exists(userDir() + "bookmarks.txt"));

    fake->files.canWrite = true;
    typeKeys(w, QKeySequence(u"Ctrl+D"_qs));
    QTRY_COMPARE(bar.text()->text(), "Bookmarked: " + shown(u"Module 7 \u2013 Capacitors"_qs));
    QVERIFY(readFile(userDir() + "bookmarks.txt").contains("qx070012.qx"));
  }

  // A student's note and a page's own title are shown as the words they are, isolated, in the
  // list, its tool tips and the place bar: never read as HTML (an image of any size, any
  // local picture), and their direction controls kept inside them. The files keep them as
  // they were.
  void outsideWordsAreShownAsPlainText_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("title");
    QTest::newRow("images") << "<img src=/x width=20000 height=20000>"
                            << "<b>Bold</b><img src=/usr/share/pixmaps/debian-logo.png>";
    QTest::newRow("escaped markup") << "&lt;b&gt;not bold&lt;/b&gt; & so on"
                                    << "&lt;b&gt;Title&lt;img src=x width=9000&gt;";
    QTest::newRow("direction controls") << u"\u202Egnirts a"_qs << u"a\u2069\u202Eb"_qs;
  }
  void outsideWordsAreShownAsPlainText() {
    QFETCH(QString, note);
    QFETCH(QString, title);
    QVERIFY(QDir().mkpath(userDir()));
    const QByteArray bookmarks = "tavrin bookmarks 1\nextra.qx\t" + note.toUtf8() + '\t' + title.toUtf8() + '\n';
    QVERIFY(writeFile(userDir() + "bookmarks.txt", bookmarks));
    QVERIFY(writeFile(userDir() + "place.txt", "tavrin place 1\nextra.qx\t0\t0\t" + title.toUtf8() + '\n'));
    // The course's own titles come from outside too: module 9 begins with a page titled so.
    const QByteArray markup = "<img src=/x width=20000 height=20000>";
    frmQX& w = start(kFiles + "7\tqx090001.qx\t" + markup + "\r\n");
    arrive("qxd.qx");

    const QLabel& place = *w.pageArea().placeBar().text();
    QCOMPARE(place.textFormat(), Qt::PlainText);
    QCOMPARE(place.text(), "Continue where you left off: " + textrules::isolated(title));

    frmCourse& course = openCourse(w);
    QCOMPARE(course.bookmarks()->model()->rowCount(), 1);
    struct Cell {
      QTreeView* list;
      int row, column;
      QString words;
    };
    for (const Cell& c : {Cell{course.bookmarks(), 0, 1, title}, Cell{course.bookmarks(), 0, 2, note},
                          Cell{course.modules(), 8, 1, QString::fromLatin1(markup)}}) {
      QTreeView* list = c.list;
      const QString& words = c.words;
      const QModelIndex cell = list->model()->index(c.row, c.column);
      QCOMPARE(cell.data().toString(), textrules::isolated(words));
      const QLabel* tip = hoverToolTip(list, cell);
      QVERIFY2(tip, qPrintable(QStringLiteral("no tool tip for %1").arg(words)));
      QCOMPARE(seenIn(*tip), textrules::isolated(words));
      QVERIFY2(tip->sizeHint().width() < 1500 && tip->sizeHint().height() < 500,
               qPrintable(
                   QStringLiteral("a tool tip of %1 x %2").arg(tip->sizeHint().width()).arg(tip->sizeHint().height())));
      QToolTip::hideText();
    }
    QCOMPARE(course.bookmarks()->model()->index(0, 2).data(Qt::EditRole).toString(), note);  // edited as kept
    w.session().end();
    QCOMPARE(readFile(userDir() + "bookmarks.txt"), bookmarks);
  }

  // Importing into bookmarks whose own file cannot be used names that file and its fault, and
  // asks for no file to import.
  void anImportIntoARefusedStoreNamesTheStore() {
    QVERIFY(QDir().mkpath(userDir()));
    QVERIFY(writeFile(userDir() + "bookmarks.txt", "tavrin bookmarks 2\n"));
    frmQX& w = start();
    arrive("qx070012.qx");
    frmCourse& course = openCourse(w);
    const size_t questions = fake->fileQuestions.size();
    fake->fileAnswer = dir.filePath("exported.txt");
    course.importBookmarks();
    QCOMPARE(fake->fileQuestions.size(), questions);
    const QString said = fake->messages.asked.back().text;
    QVERIFY2(said.contains(userDir() + "bookmarks.txt") && said.contains("written by a newer version"),
             qPrintable(said));
  }

  // A file of the student's that cannot be used is said once and left as it is.
  void aDamagedFileIsSaidOnceAndLeftAlone() {
    QVERIFY(QDir().mkpath(userDir()));
    const QByteArray damaged = "tavrin bookmarks 9\nfrom a newer version\n";
    QVERIFY(writeFile(userDir() + "bookmarks.txt", damaged));
    frmQX& w = start();
    arrive("qx070012.qx");
    QCOMPARE(fake->messages.asked.size(), size_t(1));
    QVERIFY(fake->messages.asked[0].text.contains(QStringLiteral("bookmarks.txt")));
    typeKeys(w, QKeySequence(u"Ctrl+D"_qs));
    arrive("qx030001.qx");
    w.session().end();
    QCOMPARE(readFile(userDir() + "bookmarks.txt"), damaged);
    QCOMPARE(fake->messages.asked.size(), size_t(1));
  }
};

QTEST_MAIN(TestMyCourse)
#include "test_mycourse.moc"
