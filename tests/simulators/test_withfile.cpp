// The return window with stand-ins for the blocks, the message boxes and the reader: its
// place and look, the pressed picture, the way back to the reader and the quit.
#include "kit/keypreview.h"
#include "logic/handover/blocks.h"
#include "simulators/withfile.h"
#include "support/fakeblocks.h"
#include "support/fakes.h"

#include <QTest>

using blocks::Block;

namespace {
// Written into the name block by init; tests check whether it survives or is cleared.
const QString kExercise = QStringLiteral("/opt/Ampvale/Exercises/ch07ex02.cir");

// Averages HSL lightness (0 to 1) over every pixel of the area, edges included. Tests use it to
// tell the darker pressed picture from the raised one by a margin of 0.1.
double meanLightness(const QImage& image, const QRect& area) {
  double sum = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) sum += QColor(image.pixel(x, y)).lightnessF();
  return sum / (area.width() * area.height());
}
}  // namespace

// Each test builds a fresh window over fake blocks that hold an exercise name, fake message boxes
// and a host whose callbacks append to reader_. It then loads the window and waits until it is
// shown.
class TestWithfile : public QObject {
  Q_OBJECT

  FakeSharedBlocks blocks_;
  FakeMessageBoxes messages_;
  QStringList reader_;  // "activate", "from withfile", "end", in order
  std::unique_ptr<withfile> window_;
  // The width the host reports. Tests change it before Load to check that placement follows the
  // screen.
  int screenWidth_ = 1280;

  bool ended() const { return reader_.contains("end"); }

 private slots:
  void init() {
    // Replacing the fakes resets contents, answers and records. The log is cleared after the name
    // is written, so tests see only the window's own writes.
    blocks_ = FakeSharedBlocks();
    QVERIFY(blocks::writeExercise(blocks_, kExercise, blocks::kKindAmpvale));
    blocks_.log.clear();
    messages_ = FakeMessageBoxes();
    reader_.clear();
    screenWidth_ = 1280;
    // Host fields in order: blocks, message boxes, screen width, then the activate, from-withfile
    // and end callbacks.
    window_ = std::make_unique<withfile>(
        withfile::Host{&blocks_, &messages_, [this] { return screenWidth_; }, [this] { reader_ << "activate"; },
                       [this] { reader_ << "from withfile"; }, [this] { reader_ << "end"; }});
    window_->Load();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() { window_.reset(); }

  // Placed 322 px in from the right edge at the top, 178 by 65, so x = 958 at width 1280. picRuv29
  // lies 3 px left of and 3 px below the window's origin, 4 px larger each way, and stays hidden
  // until pressed.
  void loadsBorderlessOnTopAtTheTopRight() {
    QCOMPARE(window_->geometry(), QRect(1280 - 322, 0, 178, 65));
    QVERIFY(window_->isVisible());
    QVERIFY(window_->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window_->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window_->accessibleName(), QStringLiteral("Return to text"));
    QVERIFY(window_->picRuv29->isHidden());
    QCOMPARE(window_->picRuv29->geometry(), QRect(-3, 3, 182, 69));
  }

  // Loading while loaded keeps the position, and a second Unload is harmless. A Load after Unload
  // places the window anew from the current width: 1920 - 322 = 1598.
  void loadingTwiceAndUnloadingTwiceChangeNothing() {
    window_->move(500, 300);  // a second load does not place it anew
    window_->Load();
    QCOMPARE(window_->pos(), QPoint(500, 300));
    window_->Unload();
    QVERIFY(!window_->loaded());
    QVERIFY(window_->isHidden());
    window_->Unload();
    QVERIFY(window_->isHidden());
    screenWidth_ = 1920;
    window_->Load();
    QCOMPARE(window_->geometry(), QRect(1920 - 322, 0, 178, 65));
    QVERIFY(window_->isVisible());
  }

  // The press only shows the pressed picture; the return happens on release. It activates the
  // reader, hides and unloads the window, and zeroes the whole name block with one write and one
  // flush of 255 bytes. The end byte stays running and nothing is asked.
  void leftClickReturnsToTheReaderAndClearsTheName() {
    QTest::mousePress(window_.get(), Qt::LeftButton, {}, QPoint(90, 30));
    QVERIFY(window_->picRuv29->isVisible());  // held down
    QCOMPARE(reader_, QStringList());
    QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, QPoint(90, 30));
    QCOMPARE(reader_, QStringList{"activate"});
    QVERIFY(window_->picRuv29->isHidden());
    QVERIFY(!window_->loaded());
    QVERIFY(window_->isHidden());
    QCOMPARE(blocks_.content[Block::AmpvaleName], QByteArray(blocks::kNameBytes, '\0'));
    QCOMPARE(blocks_.log, (QStringList{"write AmpvaleName 255", "flush AmpvaleName 255"}));
    QCOMPARE(blocks_.content[Block::AmpvaleEnd], QByteArray(1, char(blocks::kCourseRunning)));
    QVERIFY(messages_.asked.empty());
  }

  // Press and release on the pressed picture itself return just as on the window.
  void leftClickOnThePressedPictureReturnsAlike() {
    window_->picRuv29->show();
    QTest::mousePress(window_->picRuv29, Qt::LeftButton, {}, QPoint(90, 30));
    QTest::mouseRelease(window_->picRuv29, Qt::LeftButton, {}, QPoint(90, 30));
    QCOMPARE(reader_, QStringList{"activate"});
    QVERIFY(!window_->loaded());
    QCOMPARE(blocks_.content[Block::AmpvaleName], QByteArray(blocks::kNameBytes, '\0'));
  }

  // The question comes on the press, without a release. For a 320 by 120 box the placement gives x
  // = 1280 - 322 - 150 = 808, 150 px left of the window, and y = 80.
  void rightClickAsksPlacedLeftOfTheWindow() {
    QTest::mousePress(window_.get(), Qt::RightButton, {}, QPoint(90, 30));
    QCOMPARE(messages_.asked.size(), 1u);
    const MessageBoxes::Message& asked = messages_.asked[0];
    QCOMPARE(asked.text, QStringLiteral("Are you sure you want to quit?"));
    QCOMPARE(asked.title, QStringLiteral("Tavrin"));
    QCOMPARE(asked.buttons, MessageBoxes::Buttons::YesNo);
    QCOMPARE(asked.icon, MessageBoxes::Icon::Question);
    QCOMPARE(asked.owner, window_.get());
    QVERIFY(asked.placement);
    QVERIFY(!asked.placement->toDesktop);
    QCOMPARE(asked.placement->topLeft(window_->frameGeometry(), QSize(320, 120)), QPoint(1280 - 322 - 150, 80));
  }

  // Answering No hides the pressed picture again. The empty log proves no block was written.
  void rightClickAnsweredNoLeavesAllAsItWas() {
    window_->picRuv29->show();
    messages_.answers = {MessageBoxes::Answer::No};
    QTest::mousePress(window_->picRuv29, Qt::RightButton, {}, QPoint(90, 30));
    QVERIFY(window_->picRuv29->isHidden());
    QVERIFY(window_->loaded() && window_->isVisible());
    QVERIFY(reader_.isEmpty());
    QCOMPARE(blocks::decodeName(blocks_.content[Block::AmpvaleName]), kExercise);
    QCOMPARE(blocks_.content[Block::AmpvaleEnd], QByteArray(1, char(blocks::kCourseRunning)));
    QVERIFY(blocks_.log.isEmpty());
  }

  void rightClickAnsweredYesEndsTheCourse_data() {
    QTest::addColumn<bool>("onPressedPicture");
    QTest::addColumn<QStringList>("reader");
    QTest::newRow("on the window") << false << QStringList{"end"};
    // Only the pressed picture lets the main window know the return window quit it.
    QTest::newRow("on the pressed picture") << true << QStringList{"from withfile", "end"};
  }
  // Answering Yes writes the end byte once, 1 byte, and flushes it, while the name stays. Only the
  // pressed-picture path calls "from withfile" before "end".
  void rightClickAnsweredYesEndsTheCourse() {
    QFETCH(bool, onPressedPicture);
    QFETCH(QStringList, reader);
    messages_.answers = {MessageBoxes::Answer::Yes};
    // The simulators learn of the end before the reader goes.
    messages_.onAsk = [this](const MessageBoxes::Message&) { QVERIFY(blocks_.log.isEmpty()); };
    if (onPressedPicture) {
      window_->picRuv29->show();
      QTest::mousePress(window_->picRuv29, Qt::RightButton, {}, QPoint(90, 30));
    } else {
      QTest::mousePress(window_.get(), Qt::RightButton, {}, QPoint(90, 30));
    }
    QCOMPARE(reader_, reader);
    QCOMPARE(blocks_.content[Block::AmpvaleEnd], QByteArray(1, char(blocks::kCourseEnded)));
    QCOMPARE(blocks_.log, (QStringList{"write AmpvaleEnd 1", "flush AmpvaleEnd 1"}));
    QCOMPARE(blocks::decodeName(blocks_.content[Block::AmpvaleName]), kExercise);
  }

  // The same from the keyboard: in the reader's windows (which hand their keys over) Ctrl+R
  // returns and Ctrl+Shift+R asks whether to quit; in the window itself, reached from the
  // window list, Enter and Space return and the menu key asks.
  void keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("asks");  // else it returns to the reader
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier) << false;
    QTest::newRow("Ctrl+Shift+R") << int(Qt::Key_R) << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << false;
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << false;
    QTest::newRow("menu key") << int(Qt::Key_Menu) << 0 << true;
    // Shift+F10 asks just as the menu key does.
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
  }
  // The answer is No, so the asking keys leave the window loaded. The returning keys unload it and
  // clear the name.
  void keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, asks);
    messages_.answers = {MessageBoxes::Answer::No};
    QTest::keyClick(window_.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (asks) {
      QCOMPARE(messages_.asked.size(), 1u);
      QCOMPARE(messages_.asked[0].text, QStringLiteral("Are you sure you want to quit?"));
      QVERIFY(window_->loaded());
    } else {
      QVERIFY(messages_.asked.empty());
      QCOMPARE(reader_, QStringList{"activate"});
      QVERIFY(!window_->loaded());
      QVERIFY(blocks::decodeName(blocks_.content[Block::AmpvaleName]).isEmpty());
    }
    // Handed over by a reader's window, only the two keys of the reader are the window's.
    int code = keys::kR, shift = keys::kAlt;
    // The handed-over path takes neither Alt+R nor a bare Enter, although Enter returns when
    // pressed in the window itself.
    QVERIFY(!window_->takeKey(code, shift));
    QVERIFY(!window_->takeKey(keys::kEnter, 0));
  }

  // A right release without a press and a middle click ask nothing and change nothing, because the
  // question is tied to the right press.
  void otherButtonsDoNothing() {
    QTest::mouseRelease(window_.get(), Qt::RightButton, {}, QPoint(90, 30));
    QTest::mousePress(window_.get(), Qt::MiddleButton, {}, QPoint(90, 30));
    QTest::mouseRelease(window_.get(), Qt::MiddleButton, {}, QPoint(90, 30));
    QVERIFY(messages_.asked.empty());
    QVERIFY(reader_.isEmpty());
    QVERIFY(window_->loaded() && window_->isVisible());
    QVERIFY(window_->picRuv29->isHidden());
    QVERIFY(blocks_.log.isEmpty());
  }

  void picturesAreTheButtonUpAndHeldDown() {
    // Drawn with the pixels of the screen's density (sharp under QT_SCALE_FACTOR=2); the
    // checks below look at it in the window's units.
    const QPixmap upPicture = withfile::picture(false), downPicture = withfile::picture(true);
    // Logical size 178 by 65; the pixel size scales with the ratio, e.g. 356 by 130 at ratio 2.
    const qreal ratio = qGuiApp->devicePixelRatio();
    for (const QPixmap& picture : {upPicture, downPicture}) {
      QCOMPARE(picture.deviceIndependentSize(), QSizeF(178, 65));
      QCOMPARE(picture.size(), QSize(178, 65) * ratio);
    }
    // Scales an image back to its device-independent size, so the coordinates below are in window
    // units at any ratio.
    const auto logical = [](const QImage& image) {
      return image.scaled((QSizeF(image.size()) / image.devicePixelRatio()).toSize(), Qt::IgnoreAspectRatio,
                          Qt::SmoothTransformation);
    };
    const QImage up = logical(upPicture.toImage());
    const QImage down = logical(downPicture.toImage());
    const QRect all(QPoint(0, 0), up.size());
    QVERIFY(meanLightness(down, all) < meanLightness(up, all) - 0.1);
    // Bright letters on the blue face, right of the disc.
    const QRect words(66, 8, 104, 49);
    // Counts pixels lighter than 0.9 in the words area. More than 300 shows the letters are drawn,
    // and a failure prints the count.
    int bright = 0;
    for (int y = words.top(); y <= words.bottom(); ++y)
      for (int x = words.left(); x <= words.right(); ++x) bright += QColor(up.pixel(x, y)).lightnessF() > 0.9;
    QVERIFY2(bright > 300, qPrintable(QString::number(bright)));
    // The window shows the unpressed picture; the pressed one covers it while held down.
    const QImage shown = logical(window_->grab().toImage());
    // The point (120, 30) falls inside the words area, so a match there shows the raised picture
    // is on show.
    QCOMPARE(shown.pixel(120, 30), up.pixel(120, 30));
    window_->picRuv29->show();
    const QImage held = logical(window_->grab().toImage());
    // Rows from 5 down are compared, so the held picture must darken the window by more than 0.1.
    QVERIFY(meanLightness(held, QRect(0, 5, 178, 60)) < meanLightness(shown, QRect(0, 5, 178, 60)) - 0.1);
  }
};

QTEST_MAIN(TestWithfile)
#include "test_withfile.moc"
