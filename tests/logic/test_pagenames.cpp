/*
 * Checks the pure page-name rules with no application object. These rules cover how a screen's
 * width and height fall into classes 1 to 7, which start and contents page each class gets, and
 * which Arrival kind and module-table key a page's file name sets off. They also cover which
 * module a page belongs to and where its video or narration lies under a base address. Each
 * function is called on its own with literal input, so no test depends on another or on the order
 * they run in.
 */
#include "logic/pages/pagenames.h"

#include <QTest>

using pages::Arrival;
// Needed so that Arrival can be a QTest column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Arrival)

class TestPageNames : public QObject {
  Q_OBJECT
 private slots:
  // Neighbouring rows differ by a pixel to pin each boundary: 1920 x 1200 is class 6, 1930 x 1200
  // is class 7, and 1930 x 1199 falls back to 6. A zero screen gets the lowest class, 1.
  void classify_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("cls");
    const struct {
      int w, h, cls;
    } cases[] = {
        {1920, 1080, 6},
        {1920, 1200, 6},
        {1930, 1200, 7},
        {2560, 1440, 7},
        {1930, 1199, 6},
        {2000, 1079, 5},
        {2000, 1049, 4},
        {2000, 1023, 3},
        {2000, 799, 2},
        {1930, 767, 1},
        {1680, 1050, 5},
        {1600, 900, 5},
        {1440, 900, 5},
        {1400, 1050, 5},
        {1400, 899, 3},
        {1700, 999, 3},
        {1699, 900, 5},
        {1700, 1000, 6},
        {1366, 768, 2},
        {1366, 1024, 2},
        {1366, 767, 1},
        {1365, 1024, 4},
        {1280, 1024, 4},
        {1280, 960, 4},
        {1280, 800, 3},
        {920, 849, 3},
        {1024, 768, 2},
        {1280, 720, 1},
        {920, 767, 1},
        {919, 1200, 1},
        {800, 600, 1},
        {0, 0, 1},
        // 16-bit metrics: 40000 wraps to a negative width, which is the narrowest band.
        {40000, 1200, 1},
    };
    for (const auto& c : cases) QTest::addRow("%dx%d", c.w, c.h) << c.w << c.h << c.cls;
  }
  void classify() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, cls);
    QCOMPARE(pages::classify(w, h), cls);
  }

  // Class n puts the nth letter after "qx" or "qxcr", so 3 gives "qxc.qx" and 7 gives "qxcrg.qx".
  // Classes outside 1 to 7 have no letter, yet they get class 1's pages.
  void classPagesAndDefaults() {
    QCOMPARE(pages::startPage(3), QStringLiteral("qxc.qx"));
    QCOMPARE(pages::contentsPage(7), QStringLiteral("qxcrg.qx"));
    for (int outside : {0, 8, -1}) {
      QCOMPARE(pages::startPage(outside), QStringLiteral("qxa.qx"));
      QCOMPARE(pages::contentsPage(outside), QStringLiteral("qxcra.qx"));
      QVERIFY(!pages::classLetter(outside));
    }
    QCOMPARE(*pages::classLetter(1), QChar('a'));
    QCOMPARE(*pages::classLetter(7), QChar('g'));
  }

  // Matching is exact and case-sensitive: "Search.qx", "title2.qx", "qxh.qx" and a name ending in
  // "#top" are all Ordinary. Module-table keys depend on both the module and the page number:
  // qx240025 keys "obj24", but qx240026 matches nothing, and modules 00 and 25 give no key at all.
  void dispatch_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Arrival>("arrival");
    QTest::addColumn<QString>("key");  // module-table key, when there is one
    const struct {
      const char* name;
      Arrival a;
      const char* key;
    } cases[] = {
        {"fig0312.qx", Arrival::Video, ""},
        {"title.qx", Arrival::Video, ""},
        {"ttv07.qx", Arrival::Video, ""},
        {"title2.qx", Arrival::Ordinary, ""},
        {"v0101.qx", Arrival::Narration, ""},
        {"vsearch.qx", Arrival::Narration, ""},
        {"mod07c.qx", Arrival::ClassPage, ""},
        {"obj24g.qx", Arrival::ClassPage, ""},
        {"rev01a.qx", Arrival::ClassPage, ""},
        {"search.qx", Arrival::SearchTrigger, ""},
        {"Search.qx", Arrival::Ordinary, ""},
        {"index.qx", Arrival::IndexTrigger, ""},
        {"hist.qx", Arrival::HistTrigger, ""},
        {"qxa.qx", Arrival::StartPage, ""},
        {"qxg.qx", Arrival::StartPage, ""},
        {"qxh.qx", Arrival::Ordinary, ""},
        {"qxcrc.qx", Arrival::ContentsPage, ""},
        {"qxcrh.qx", Arrival::Ordinary, ""},
        {"qx070001.qx", Arrival::ModuleTable, "mod07"},
        {"qx070119.qx", Arrival::ModuleTable, "obj07"},
        {"qx070120.qx", Arrival::ModuleTable, "rev07"},
        {"qx010196.qx", Arrival::ModuleTable, "obj01"},
        {"qx240025.qx", Arrival::ModuleTable, "obj24"},
        {"qx240326.qx", Arrival::ModuleTable, "rev24"},
        {"qx240026.qx", Arrival::Ordinary, ""},
        {"qx230326.qx", Arrival::ModuleTable, "rev23"},
        {"qx250001.qx", Arrival::Ordinary, ""},
        {"qx000001.qx", Arrival::Ordinary, ""},
        {"qx070012.qx", Arrival::Ordinary, ""},
        {"qx070001.qx#top", Arrival::Ordinary, ""},
        {"qxpraca.qx", Arrival::Ordinary, ""},
        {"", Arrival::Ordinary, ""},
    };
    for (const auto& c : cases)
      QTest::addRow("%s", c.name) << QString::fromLatin1(c.name) << c.a << QString::fromLatin1(c.key);
  }
  void dispatch() {
    QFETCH(QString, name);
    QFETCH(Arrival, arrival);
    QFETCH(QString, key);
    QCOMPARE(pages::dispatch(name), arrival);
    QCOMPARE(pages::moduleTableKey(name).value_or(QString()), key);
  }

  void moduleOf_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("module");  // -1: none
    QTest::newRow("module page") << "qx070012.qx" << 7;
    QTest::newRow("class page") << "mod07c.qx" << 7;
    QTest::newRow("objectives class page") << "obj24g.qx" << 24;
    QTest::newRow("start page") << "qxa.qx" << -1;
    QTest::newRow("contents page") << "qxcra.qx" << -1;
    QTest::newRow("further class page") << "qxpraca.qx" << -1;
    // Both digit places must be digits, and a blank in one gives no module.
    QTest::newRow("blank and digit") << "qx 7.qx" << -1;
    QTest::newRow("trigger") << "search.qx" << -1;
    // moduleOf reads the two digits even where dispatch finds no module table: qx000001 is
    // Ordinary there but gives module 0 here.
    QTest::newRow("module zero") << "qx000001.qx" << 0;
  }
  void moduleOf() {
    QFETCH(QString, name);
    QFETCH(int, module);
    QCOMPARE(pages::moduleOf(name).value_or(-1), module);
  }

  void mediaAddresses() {
    const QString base = QStringLiteral("http://h/qx_cbt/qx2/");
    // The base already ends in "/" and the title video's path adds another; the expected text
    // keeps both.
    QCOMPARE(*pages::videoAddress(base, u"title.qx"), base + "/qx/title.avi");
    // Tech-tip videos drop the "v" and do without ".qx". Figure videos and narrations need the
    // ".qx" and take their folder from "c" plus the two digits after the leading letters.
    QCOMPARE(*pages::videoAddress(base, u"ttv07.qx"), base + "/techtips/tt07.avi");
    QCOMPARE(*pages::videoAddress(base, u"ttv07"), base + "/techtips/tt07.avi");
    QCOMPARE(*pages::videoAddress(base, u"fig0312.qx"), base + "c03/fig0312.avi");
    QVERIFY(!pages::videoAddress(base, u"fig0312"));
    QCOMPARE(*pages::narrationAddress(base, u"v0101.qx"), base + "c01/v0101.wav");
    // Both ".qx" endings are dropped from the name.
    QCOMPARE(*pages::narrationAddress(base, u"v0312b.qx.qx"), base + "c03/v0312b.wav");
    QVERIFY(!pages::narrationAddress(base, u"v0101"));
    // Asked for through the shared block: the request text is the base name.
    QCOMPARE(pages::requestedNarrationAddress(base, u"v0312"), base + "c03/v0312.wav");
    // The folder takes whatever follows "v" without any check, so a bare "v" gives the folder "c".
    QCOMPARE(pages::requestedNarrationAddress(base, u"v"), base + "c/v.wav");
  }
};

QTEST_APPLESS_MAIN(TestPageNames)
#include "test_pagenames.moc"
