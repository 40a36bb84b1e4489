#pragma once
// The main window's page area, below the command bar: the browser's view of the course
// pages, with the strips open above it (the place offered, a notice, the find bar), stacked
// in a column. It owns what belongs to the view alone: its zoom (kept from one run to the
// next, and Ctrl with the wheel over the page), the strips, and the keyboard focus on the
// page, which it takes at start and whenever a page arrives.
#include <QWidget>

#include <functional>
#include <memory>

class Browser;
class FileSystem;
class FindBar;
class NoticeBar;
class PlaceBar;
class QVBoxLayout;
class Strip;
namespace store {
class Writer;
}
namespace zoom {
class Setting;
}

class PageArea : public QWidget {
  Q_OBJECT
 public:
  // `createBrowser` makes the browser whose view fills the area.
  PageArea(const std::function<Browser*(QWidget* parent)>& createBrowser, QWidget* parent);
  ~PageArea() override;  // the zoom written first

  Browser& browser() const { return *browser_; }

  // Keeps the zoom in `settingsFile` ("" keeps nothing), written by `writer` (the reader's
  // one, which must outlive the area), and draws the pages at the zoom kept there. Once,
  // before the first page and before any zoom.
  void keepZoom(FileSystem& files, const QString& settingsFile, store::Writer& writer);

  // One step larger (direction > 0) or smaller (< 0), or back to the pages' own size (0);
  // kept for the next run.
  void zoomBy(int direction);
  double zoomFactor() const { return zoom_; }
  // Where the zoom is kept; its flush() writes a zoom still waiting to be.
  zoom::Setting& zoomSetting() const { return *zoomSetting_; }

  void openFindBar();
  FindBar* findBar() const { return findBar_; }
  // The find bar is open and has the keyboard: Enter and Esc are its own.
  bool findBarHasKeyboard() const;

  // The strip that offers the place kept, and the one that says what a command did; each made
  // when first wanted.
  PlaceBar& placeBar();
  bool hasPlaceBar() const { return placeBar_ != nullptr; }
  NoticeBar& noticeBar();
  // A strip of the area has the keyboard and takes the key: true when it was its.
  bool stripTakesKey(int keyCode, int shift);

  // The keyboard goes to the page, so that arrows, Space and the page keys scroll it.
  void focusPage();
  // The open strips at the top, the page below them down to the bottom edge, fitted now: a
  // hidden area would be laid out only when shown, and the first page loads before that.
  void arrange();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setZoom(double factor);
  void watchWheelOf(QObject* widget);
  // Puts a new strip into the column at `position` (0 at the top) and gives the keyboard back
  // to the page when the strip closes with it.
  void addStrip(Strip* strip, int position);

  Browser* browser_;
  QVBoxLayout* column_;
  std::unique_ptr<zoom::Setting> zoomSetting_;
  double zoom_ = 1.0;
  int wheelTurn_ = 0;               // Ctrl+wheel turned short of a whole notch
  PlaceBar* placeBar_ = nullptr;    // made when a place is first offered
  NoticeBar* noticeBar_ = nullptr;  // made at the first notice
  FindBar* findBar_ = nullptr;      // made at the first Ctrl+F
};
