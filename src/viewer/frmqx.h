#pragma once
// The main window: it builds and wires its parts (the page area, what the pages set off, the
// media, the side windows, the watch on the simulators), runs the command bar and the keys,
// follows its own size with the screen class, and asks before the program is quit.
#include "kit/commandwindow.h"
#include "logic/handover/tickwait.h"
#include "logic/session/pagearrival.h"
#include "logic/session/readersession.h"
#include "logic/startup/presence.h"
#include "platform/platform.h"
#include "shell/startsequence.h"
#include "sidewin/host.h"
#include "sidewin/sidewindows.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>

class Browser;
class ExerciseWatch;
class FindBar;
class MediaPlayback;
class MediaPlayer;
class PageArea;
class QTimer;

class frmQX : public CommandWindow, public SideWindowHost {
  Q_OBJECT
 public:
  // The reader's window, for a copy that found no other copy running. Builds only what the
  // first page needs; the media player and the return window come when first used.
  frmQX(Platform& platform, CourseSetup setup);
  ~frmQX() override;

  // The reader starts: its window comes up maximised and the start page is asked for.
  void Form_Load();
  void LastBit();
  void EndQX();

  // Commands of the buttons and keys.
  void cmdCont_Click();
  void cmdPrint_Click();
  void cmdSearch_Click();
  void cmdBack_Click();
  void cmdPrev_Click() override;
  void cmdNext_Click() override;
  void cmdHist_Click();
  void cmdCalc_Click();
  void cmdSecn_Click();
  void Form_KeyDown(int& keyCode, int& shift) override;
  void StopMedia();

  // The quit question, placed over `reference` (the main window when none is given).
  void AskQuit(QWidget* reference = nullptr) override;

  // What the side windows ask of the main window.
  QWidget& mainWindow() override { return *this; }
  int screenClass() const override { return ScreenSize; }
  void navigateWeb1(const QString& url) override { pages().navigate(url); }
  void markOnArrival(const QStringList& words) override { pages().markOnArrival(words); }
  void goBackWeb1() override { pages().stepBack(); }
  void backToPageRead() override { pages().leaveTriggerPages(); }
  void printFrom(QLabel* help, QWidget* window) override;
  void startCalculator(QWidget* window) override;
  bool returnWindowKey(int keyCode, int shift) override;

  const QString& fileLocn() const { return setup_.FileLocn; }
  const QString& userDir() const { return setup_.UserDir; }
  QSize screenMetrics() const { return {ScreenWidth, ScreenHeight}; }
  const QString& historyPath() const { return session_->pages().history().path(); }

  // The reader's session: the pages' arrival and the student's record.
  ReaderSession& session() override { return *session_; }

  // Set by the return window: a close then ends the program without asking.
  void setFromWithfile(bool fromWithfile) { FromWithfile = fromWithfile; }

  const ViewerState& viewer() const { return session_->pages().state(); }
  PageArea& pageArea() const { return *pageArea_; }
  SideWindows& sideWindows() { return sideWindows_; }
  Browser* web1() const { return Web1; }
  QWidget* avi() const { return picAVI; }

  // How long the window's size must stay the same before the page is loaded again for it:
  // dragging an edge reloads the page once, not at every step.
  static constexpr std::chrono::milliseconds kResizeSettles{150};

 protected:
  void askToQuit() override { AskQuit(); }
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void setUpWindow();
  void setUpPages();
  void showSession();
  void setUpExerciseWatch();
  void setUpReloadAfterResize();
  void setUpReadingAids();
  PageArrival::Effects arrivalEffects();

  MediaPlayback& media();
  void ClassifyScreen();
  void Form_Resize();
  void reloadForClass();
  int captionHeight() const;
  // Shows the window where it is hidden, and hides the side windows then.
  void comeBack();
  PageArrival& pages() const { return session_->pages(); }

  Platform& platform_;
  TickWait WaitOneSecond;
  PresenceCheck FileExists;

  const CourseSetup setup_;
  qint16 ScreenWidth = 0;
  qint16 ScreenHeight = 0;
  qint16 ScreenSize = 0;
  bool FromWithfile = false;

  PageArea* pageArea_ = nullptr;
  Browser* Web1 = nullptr;  // the page area's
  ReaderSession* session_ = nullptr;
  QLabel* picAVI = nullptr;
  std::unique_ptr<MediaPlayer> WMP1;  // made at the first video or narration
  MediaPlayback* media_ = nullptr;    // with it
  ExerciseWatch* exercises_ = nullptr;
  QTimer* reloadAfterResize_ = nullptr;
  struct Shape {
    QSize size;
    Qt::WindowStates state;
    bool operator==(const Shape&) const = default;
  };
  Shape handledShape_;  // the size and state the screen class was last taken from
  SideWindows sideWindows_;
};
