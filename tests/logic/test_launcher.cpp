// The launcher's decision on its command line, the exercise hand-over and its watch.
#include "logic/handover/launcher.h"
#include "logic/placement/popup.h"
#include "support/fakeblocks.h"

#include <QTest>

using namespace launcher;

namespace {

// Three roots handed to every modeOf call. The expected rows put practice tests under the first
// ("/prog/ch05test"), simulator programs under the second ("/pf/Vendrel/...") and exercise files
// under the third ("/data/Vendrel/...").
const Places kPlaces{QStringLiteral("/prog"), QStringLiteral("/pf"), QStringLiteral("/data")};

// One line per decision, so that a table row reads like what the launcher will do.
QString describe(const Action& action) {
  // std::visit needs an overload for each alternative Action can hold, so a new kind of decision
  // will not compile here until it gets a line of its own.
  struct {
    QString operator()(const NoMode&) const { return QStringLiteral("none"); }
    QString operator()(const BringForward&) const { return QStringLiteral("bring forward"); }
    // The name is bracketed so its bounds show: an empty name reads "[]", and a name that
    // swallowed a marker reads "[a.jpg /H:480]".
    QString operator()(const Picture& p) const {
      return QStringLiteral("picture [%1] %2 x %3").arg(p.PopFile).arg(p.width).arg(p.height);
    }
    // An empty program is how a refused practice test reads, and the refused name is then printed
    // in brackets as it was trimmed.
    QString operator()(const PracticeTest& t) const {
      return t.program.isEmpty() ? QStringLiteral("practice refused [%1]").arg(t.name)
                                 : QStringLiteral("practice %1").arg(t.program);
    }
    // A kind left unset prints as "kept", which in this table only the bare qx0000 row produces.
    QString operator()(const Exercise& e) const {
      return QStringLiteral("%1 %2 kind %3")
          .arg(e.simulator == Simulator::Trivex ? "Trivex" : "Ampvale", e.path,
               e.kind ? QString::number(*e.kind) : QStringLiteral("kept"));
    }
  } visitor;
  return std::visit(visitor, action);
}

}  // namespace

class TestLauncher : public QObject {
  Q_OBJECT
 private slots:
  void modeOf_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("decision");
    // Only a truly empty line gives BringForward; a single blank already counts as text and
    // matches nothing.
    QTest::newRow("empty") << ""
                           << "bring forward";
    QTest::newRow("blank is not empty") << " "
                                        << "none";
    // "/POPJPG=", a.jpg, a blank, "/W", one further character, 640, a blank, "/H", one
    // further character, 480.
    QTest::newRow("picture") << "/POPJPG=a.jpg /W:640 /H:480"
                             << "picture [a.jpg] 640 x 480";
    // The name runs from "=" up to the "/W" marker and may hold slashes and blanks. Exactly one
    // character after each of /W and /H is skipped, whatever it is.
    QTest::newRow("picture, any character after /W and /H") << "/POPJPG=pics/fig 3.jpg /W=1024 /Hx768"
                                                            << "picture [pics/fig 3.jpg] 1024 x 768";
    // Plain blanks on either side of a number are dropped before it is read.
    QTest::newRow("picture, blanks around numbers") << "/POPJPG=a.jpg /W: 64  /H: 48 "
                                                    << "picture [a.jpg] 64 x 48";
    // A number that does not read becomes 0 in its place, and the decision is still a picture.
    QTest::newRow("picture, width not a number") << "/POPJPG=a.jpg /W:big /H:480"
                                                 << "picture [a.jpg] 0 x 480";
    QTest::newRow("picture, height too big") << "/POPJPG=a.jpg /W:1 /H:99999999999"
                                             << "picture [a.jpg] 1 x 0";
    // Both ends of the 32-bit range are kept, and a leading plus is accepted.
    QTest::newRow("picture, numbers at the 32-bit limits") << "/POPJPG=a.jpg /W:-2147483648 /H:+2147483647"
                                                           << "picture [a.jpg] -2147483648 x 2147483647";
    // One step past either end gives 0, as any number beyond the range does.
    QTest::newRow("picture, just past the 32-bit limits") << "/POPJPG=a.jpg /W:-2147483649 /H:2147483648"
                                                          << "picture [a.jpg] 0 x 0";
    // Only the plain blank is trimmed: a tab after 40 and a carriage return before 48 each make
    // their number read as 0.
    QTest::newRow("picture, only blanks surround a number") << "/POPJPG=a.jpg /W:40\t /H:\r48"
                                                            << "picture [a.jpg] 0 x 0";
    // A sign with no digits, or a sign parted from its digits by a blank, reads as 0.
    QTest::newRow("picture, a sign alone or apart") << "/POPJPG=a.jpg /W:- /H:+ 4"
                                                    << "picture [a.jpg] 0 x 0";
    QTest::newRow("picture, no name before /W") << "/POPJPG=/W:1 /H:2"
                                                << "picture [] 1 x 2";
    // With /H first, everything up to /W becomes the name, the height marker included, and neither
    // number reads.
    QTest::newRow("picture, /H before /W") << "/POPJPG=a.jpg /H:480 /W:640"
                                           << "picture [a.jpg /H:480] 0 x 0";
    // Both markers must be present. Lacking either, the line gives no mode at all rather than a
    // picture.
    QTest::newRow("picture without /W") << "/POPJPG=a.jpg /H:480"
                                        << "none";
    QTest::newRow("picture without /H") << "/POPJPG=a.jpg /W:640"
                                        << "none";
    // Prefixes are matched case by case, here and for /PRAC and the file endings below.
    QTest::newRow("picture prefix in lower case") << "/popjpg=a.jpg /W:640 /H:480"
                                                  << "none";
    // The picture and practice prefixes are tried before any file ending, so these lines never
    // become exercises even when they end in ".cir".
    QTest::newRow("picture before exercise") << "/POPJPG=a.cir"
                                             << "none";
    // The trimmed name goes between "ch" and "test" under the first root, so " 05 " gives
    // "/prog/ch05test".
    QTest::newRow("practice, blanks trimmed") << "/PRAC= 05 "
                                              << "practice /prog/ch05test";
    QTest::newRow("practice before exercise") << "/PRAC=x.cir"
                                              << "practice /prog/chx.cirtest";
    // A name that could leave the first root is refused: one with "..", a slash or a backslash, as
    // the next rows show. A name left empty by trimming is refused too.
    QTest::newRow("practice leaving the folder") << "/PRAC=../x"
                                                 << "practice refused [../x]";
    QTest::newRow("practice with dots only") << "/PRAC= .. "
                                             << "practice refused [..]";
    QTest::newRow("practice in a subfolder") << "/PRAC=a/b"
                                             << "practice refused [a/b]";
    QTest::newRow("practice with a backslash") << "/PRAC=a\\b"
                                               << "practice refused [a\\b]";
    QTest::newRow("practice without a name") << "/PRAC="
                                             << "practice refused []";
    QTest::newRow("practice with blanks only") << "/PRAC=   "
                                               << "practice refused []";
    QTest::newRow("practice prefix in lower case") << "/prac=05"
                                                   << "none";
    // .cir and .prb files go to Trivex under the third root with kind 2, and .ckt files go to
    // Ampvale with kind 3.
    QTest::newRow(".cir") << "m07e1.cir"
                          << "Trivex /data/Vendrel/Trivex/RUV_CIRS/m07e1.cir kind 2";
    QTest::newRow(".prb") << "m07e1.prb"
                          << "Trivex /data/Vendrel/Trivex/RUV_CIRS/m07e1.prb kind 2";
    QTest::newRow(".CIR in upper case") << "m07e1.CIR"
                                        << "none";
    QTest::newRow(".ckt") << "m07e1.ckt"
                          << "Ampvale /data/Vendrel/Ampvale/QX_CKTS/m07e1.ckt kind 3";
    // The bare word qx0000 goes to Ampvale with no kind set.
    QTest::newRow("qx0000 alone") << "qx0000"
                                  << "Ampvale /data/Vendrel/Ampvale/QX_CKTS/qx0000 kind kept";
    QTest::newRow("qx0000 inside a .ckt name") << "qx0000.ckt"
                                               << "Ampvale /data/Vendrel/Ampvale/QX_CKTS/qx0000.ckt kind 3";
    // qx0000 must be the whole line: a trailing blank or a leading letter stops it matching.
    QTest::newRow("qx0000 with more") << "qx0000 "
                                      << "none";
    QTest::newRow("qx0000 after more") << "aqx0000"
                                       << "none";
  }
  void modeOf() {
    QFETCH(QString, commandLine);
    QTEST(describe(launcher::modeOf(commandLine, kPlaces)), "decision");
  }

  // An Exercise carries its simulator's window title, its program path under the second root and
  // its give-up message. The Trivex title ends in " -".
  void simulatorsHaveTheirTitlesProgramsAndMessages() {
    const auto trivex = std::get<Exercise>(launcher::modeOf(u"e.cir", kPlaces));
    QCOMPARE(trivex.windowTitle, QStringLiteral("Trivex -"));
    QCOMPARE(trivex.program, QStringLiteral("/pf/Vendrel/Trivex/Trivex"));
    QCOMPARE(trivex.giveUpMessage, QStringLiteral("Could not find Trivex. Please retry or run Setup on the USB."));
    const auto ampvale = std::get<Exercise>(launcher::modeOf(u"e.ckt", kPlaces));
    QCOMPARE(ampvale.windowTitle, QStringLiteral("Ampvale"));
    QCOMPARE(ampvale.program, QStringLiteral("/pf/Vendrel/Ampvale/ampvale"));
    QCOMPARE(ampvale.giveUpMessage, QStringLiteral("Could not find Ampvale. Please retry or run Setup on the USB."));
  }

  void passingOnWritesBeforeLookingForTheWindow_data() {
    QTest::addColumn<bool>("windowThere");
    QTest::newRow("simulator running") << true;
    QTest::newRow("simulator to be started") << false;
  }
  // Both outcomes log the same order: the 255-byte name block and the one-byte Prev block are each
  // written and flushed before the window is looked for by title. The callback's answer alone
  // decides between Found and Start.
  void passingOnWritesBeforeLookingForTheWindow() {
    QFETCH(bool, windowThere);
    FakeSharedBlocks fake;
    const auto exercise = std::get<Exercise>(launcher::modeOf(u"m03e2.cir", kPlaces));
    const Passed outcome = passToSimulator(fake, exercise, [&](const QString& title) {
      fake.log << QStringLiteral("activate ") + title;
      return windowThere;
    });
    QCOMPARE(outcome, windowThere ? Passed::Found : Passed::Start);
    QCOMPARE(fake.log, QStringList({"write AmpvaleName 255", "flush AmpvaleName 255", "write AmpvalePrev 1",
                                    "flush AmpvalePrev 1", "activate Trivex -"}));
    // The name block holds the exercise's full path under the third root. The Prev block holds a
    // single byte 2, the same number the table gives as a .cir exercise's kind.
    QCOMPARE(blocks::decodeName(fake.content[blocks::Block::AmpvaleName]),
             QStringLiteral("/data/Vendrel/Trivex/RUV_CIRS/m03e2.cir"));
    QCOMPARE(fake.content[blocks::Block::AmpvalePrev], QByteArray(1, 2));
  }

  // The picture popup's outer rectangle on a 1920 x 1080 screen (28800 x 16200 twips).
  void popupStaysOnTheScreen_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("expected");
    // The outer rectangle starts at the pointer and is 46 pixels wider and 20 taller than the
    // picture.
    QTest::newRow("at the pointer") << 200 << 150 << QPoint(300, 200) << QRect(300, 200, 246, 170);
    // 3700 x 2550 twips at 28785, 16185: moved to 28800 - 3700 - 200 and 16200 - 2550 - 200.
    QTest::newRow("bottom-right corner: 200 twips short of the edges")
        << 200 << 150 << QPoint(1919, 1079) << QRect(1660, 896, 246, 170);
    // Zero sizes, which a failed number on the command line yields, leave only the 46 x 20 frame.
    QTest::newRow("sizes that did not convert") << 0 << 0 << QPoint(10, 10) << QRect(10, 10, 46, 20);
    // A picture larger than the screen is cut to the screen less a margin of about 13 pixels on
    // each side, and is moved to that margin.
    QTest::newRow("larger than the screen: the screen less its margins")
        << 4000 << 3000 << QPoint(500, 500) << QRect(13, 13, 1893, 1053);
    // These extremes reach here straight from modeOf. The negative width gives the bare 46-pixel
    // frame, and the huge height is cut as in the row above.
    QTest::newRow("extreme sizes from a command line")
        << int(INT32_MIN) << int(INT32_MAX) << QPoint(700, 300) << QRect(700, 13, 46, 1053);
  }
  void popupStaysOnTheScreen() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QPoint, pointer);
    QFETCH(QRect, expected);
    const QRect outer = popup::geometry(width, height, pointer, QSize(1920, 1080));
    QCOMPARE(outer, expected);
    QVERIFY(QRect(0, 0, 1920, 1080).contains(outer));
  }

  void watchGivesUpOnTheTickAfterTheLimit_data() {
    QTest::addColumn<int>("limit");
    // The shipped limit, pinned to 40 at the end, and a short one show the same rule at two sizes.
    QTest::newRow("as shipped") << kWatchTickLimit;
    QTest::newRow("shortened") << 2;
  }
  void watchGivesUpOnTheTickAfterTheLimit() {
    QFETCH(int, limit);
    ExerciseWatch watch(limit);
    int looked = 0;
    auto neverThere = [&] {
      ++looked;
      return false;
    };
    // The first limit ticks each look once and keep waiting. The next tick gives up without
    // looking, and ExerciseTicks counts it too, so it ends at limit + 1.
    for (int i = 1; i <= limit; ++i) QCOMPARE(watch.tick(neverThere), ExerciseWatch::Outcome::Waiting);
    QCOMPARE(watch.tick(neverThere), ExerciseWatch::Outcome::GaveUp);
    QCOMPARE(looked, limit);  // the giving-up tick does not look
    QCOMPARE(watch.ExerciseTicks, qint16(limit + 1));
    QCOMPARE(kWatchTickLimit, 40);
  }

  // The watch gave up: the exercise's name goes, so no return window waits for a simulator
  // that never came; a name that another launcher wrote meanwhile stays.
  void aWatchThatGivesUpTakesItsNameBack() {
    FakeSharedBlocks fake;
    const auto mine = std::get<Exercise>(launcher::modeOf(u"m03e2.cir", kPlaces));
    passToSimulator(fake, mine, [](const QString&) { return false; });
    // withdraw clears all 255 bytes of the name block while this exercise's own path is there, and
    // leaves the Prev byte as written.
    withdraw(fake, mine);
    QCOMPARE(fake.content[blocks::Block::AmpvaleName], QByteArray(255, '\0'));
    QCOMPARE(fake.content[blocks::Block::AmpvalePrev], QByteArray(1, 2));

    const auto other = std::get<Exercise>(launcher::modeOf(u"lab1.ckt", kPlaces));
    passToSimulator(fake, other, [](const QString&) { return false; });
    // The block now holds the other exercise's path, so withdrawing the first exercise leaves it
    // untouched.
    withdraw(fake, mine);
    QCOMPARE(blocks::decodeName(fake.content[blocks::Block::AmpvaleName]), other.path);
  }

  // This watch is built with no limit given. Found comes on the first tick whose check answers
  // true, here the third.
  void watchEndsWhenTheWindowAppears() {
    ExerciseWatch watch;
    int tick = 0;
    auto appearsAtThird = [&] { return ++tick == 3; };
    QCOMPARE(watch.tick(appearsAtThird), ExerciseWatch::Outcome::Waiting);
    QCOMPARE(watch.tick(appearsAtThird), ExerciseWatch::Outcome::Waiting);
    QCOMPARE(watch.tick(appearsAtThird), ExerciseWatch::Outcome::Found);
  }
};

QTEST_GUILESS_MAIN(TestLauncher)
#include "test_launcher.moc"
