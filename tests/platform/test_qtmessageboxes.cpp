// The real message boxes, placed relative to their owner before they show.
#include "desktop/qtmessageboxes.h"
#include "logic/placement/placement.h"
#include "support/fakes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using placement::Axis;

namespace {

// Holds what the shown box looked like: `answerWhenShown` fills it just before clicking, and the
// test reads it after the blocking call has returned.
struct Seen {
  QRect frame;
  QString text;
  QString title;
  Qt::TextFormat format = Qt::AutoText;
};

// Answers the next modal box with `button` once it is on screen, noting where it was.
void answerWhenShown(Seen& seen, QMessageBox::StandardButton button) {
  // A zero-delay timer runs inside the modal box's own event loop, because the call that shows the
  // box blocks until it is answered; while no visible box is up yet, the lambda schedules itself
  // again. `seen` is captured by reference, so it must outlive the box, as the tests' locals do.
  QTimer::singleShot(0, [&seen, button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return answerWhenShown(seen, button);
    // Recorded before the click, since the click closes the box.
    seen = {box->frameGeometry(), box->text(), box->windowTitle(), box->textFormat()};
    // The click answers the box and ends its modal loop, so the caller's blocking call returns
    // that button's answer.
    box->button(button)->click();
  });
}

// Presses `key` in the next modal box once it is on screen.
void pressWhenShown(Qt::Key key) {
  // Scheduled the same way as `answerWhenShown`, retrying until a visible modal box exists, so the
  // key reaches the box and not whatever had focus before.
  QTimer::singleShot(0, [key] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return pressWhenShown(key);
    QTest::keyClick(box, key);
  });
}

}  // namespace

class TestQtMessageBoxes : public QObject {
  Q_OBJECT

  QWidget owner_;

 private slots:
  void initTestCase() {
    // Every offset below is measured from this owner's frame, which is why it is shown and exposed
    // once before all tests.
    owner_.setGeometry(300, 200, 500, 400);
    owner_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner_));
  }

  void boxLandsAtItsOffsets_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("main and side windows") << 100 << 80;
    // A negative offset must put the box to the left of its owner, not clamp it to the owner's
    // edge.
    QTest::newRow("return window") << -150 << 80;
  }
  void boxLandsAtItsOffsets() {
    QFETCH(int, x);
    QFETCH(int, y);
    QtMessageBoxes boxes;
    Seen seen;
    // Armed before `msgBoxAt`, which does not return until the box has been answered.
    answerWhenShown(seen, QMessageBox::No);
    const auto answer = placement::msgBoxAt(boxes,
                                            {QStringLiteral("Do you want to quit?"), QStringLiteral("Quit Tavrin?"),
                                             MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Question, &owner_},
                                            Axis::at(x), Axis::at(y));
    QCOMPARE(answer, MessageBoxes::Answer::No);
    QCOMPARE(seen.text, QStringLiteral("Do you want to quit?"));
    QCOMPARE(seen.title, QStringLiteral("Quit Tavrin?"));
    // For the first row the box's top-left is the owner frame's top-left plus (100, 80); for the
    // second it is plus (-150, 80).
    QCOMPARE(seen.frame.topLeft(), owner_.frameGeometry().topLeft() + QPoint(x, y));
  }

  void centredAcrossOffsetDown() {
    QtMessageBoxes boxes;
    Seen seen;
    answerWhenShown(seen, QMessageBox::Yes);
    QCOMPARE(placement::msgBoxAt(boxes,
                                 {QStringLiteral("Centred?"), QStringLiteral("Tavrin"), MessageBoxes::Buttons::YesNo,
                                  MessageBoxes::Icon::None, &owner_},
                                 Axis::centred(), Axis::at(10)),
             MessageBoxes::Answer::Yes);
    const QRect owner = owner_.frameGeometry();
    // Centring halves the width difference, so an odd difference may leave the centres a pixel
    // apart.
    QVERIFY(qAbs(seen.frame.center().x() - owner.center().x()) <= 1);
    QCOMPARE(seen.frame.top(), owner.top() + 10);
  }

  // A question whether to quit answers No to Enter and to Esc: a key pressed unawares keeps
  // the course open.
  void enterAndEscapeAnswerAQuestionNo_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
  }
  void enterAndEscapeAnswerAQuestionNo() {
    QFETCH(int, key);
    // The key is queued before `ask` blocks; No is expected for both Enter and Esc.
    pressWhenShown(Qt::Key(key));
    QtMessageBoxes boxes;
    QCOMPARE(boxes.ask({QStringLiteral("Are you sure you want to quit?"), QStringLiteral("Tavrin"),
                        MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Question, &owner_}),
             MessageBoxes::Answer::No);
  }

  void boxLargerThanItsOwnerStartsBeforeIt() {
    QWidget small;
    // At the screen's corner, where the system would keep a box on the screen.
    small.setGeometry(10, 5, 40, 20);
    small.show();
    QVERIFY(QTest::qWaitForWindowExposed(&small));
    QtMessageBoxes boxes;
    Seen seen;
    answerWhenShown(seen, QMessageBox::Ok);
    placement::msgBoxAt(boxes,
                        {QStringLiteral("A message wider and taller than its owner."), QStringLiteral("Tavrin"),
                         MessageBoxes::Buttons::Ok, MessageBoxes::Icon::None, &small},
                        Axis::centred(), Axis::centred());
    const QRect owner = small.frameGeometry();
    QVERIFY(seen.frame.width() > owner.width() && seen.frame.height() > owner.height());
    // Centring a wider box on a 40-wide owner at x=10 gives a left edge below 10.
    QVERIFY(seen.frame.left() < owner.left());
    QVERIFY(seen.frame.top() < owner.top());
    QVERIFY(qAbs(seen.frame.center().x() - owner.center().x()) <= 1);
    QVERIFY(qAbs(seen.frame.center().y() - owner.center().y()) <= 1);
  }

  // A message names things from outside (a path, a page), which may look like HTML: it is
  // shown as the words it is, never as markup with its images.
  void theTextIsPlainText() {
    QtMessageBoxes boxes;
    Seen seen;
    answerWhenShown(seen, QMessageBox::Ok);
    // If this were taken as markup, the image tag would ask for a 20000 by 20000 picture and the
    // box would grow to fit; the size check below catches that.
    const QString text = QStringLiteral("No bookmarks were taken from\n<img src=/x width=20000 height=20000>.txt");
    boxes.ask({text, QStringLiteral("Tavrin"), MessageBoxes::Buttons::Ok, MessageBoxes::Icon::None, &owner_});
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.text, text);
    QVERIFY2(seen.frame.width() < 2000 && seen.frame.height() < 2000,
             qPrintable(QStringLiteral("%1 x %2").arg(seen.frame.width()).arg(seen.frame.height())));
  }

  void relativeToTheDesktop() {
    QtMessageBoxes boxes;
    Seen seen;
    answerWhenShown(seen, QMessageBox::Ok);
    placement::msgBoxAt(boxes,
                        {QStringLiteral("On the desktop"), QStringLiteral("Tavrin"), MessageBoxes::Buttons::Ok,
                         MessageBoxes::Icon::None, &owner_},
                        Axis::at(10), Axis::at(20), true);
    // With the desktop flag true, the offsets count from the primary screen's top-left and not
    // from the owner.
    QCOMPARE(seen.frame.topLeft(), QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(10, 20));
  }

  void msgBoxAtPlacesOnlyABoxWithAnOwner() {
    // The fake records each message, with its placement, instead of showing a box.
    FakeMessageBoxes boxes;
    MessageBoxes::Message question{QStringLiteral("Do you want to quit?"), QStringLiteral("Quit Tavrin?"),
                                   MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Question, &owner_};
    placement::msgBoxAt(boxes, question, Axis::at(100), Axis::at(80));
    question.owner = nullptr;
    // With no owner there is nothing to place against, so this message is recorded without a
    // placement.
    placement::msgBoxAt(boxes, question, Axis::at(100), Axis::at(80));
    QCOMPARE(boxes.asked.size(), 2u);
    QVERIFY(boxes.asked[0].placement);
    QVERIFY(!boxes.asked[0].placement->toDesktop);
    // Worked example: an owner at (10, 20) with offsets (100, 80) puts the 200 by 90 box at (110,
    // 100); the box's size does not enter into fixed offsets.
    QCOMPARE(boxes.asked[0].placement->topLeft(QRect(10, 20, 500, 400), QSize(200, 90)), QPoint(110, 100));
    QVERIFY(!boxes.asked[1].placement);
  }
};

QTEST_MAIN(TestQtMessageBoxes)
#include "test_qtmessageboxes.moc"
