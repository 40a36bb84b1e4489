#include "viewer/pagearea.h"

#include "logic/pages/zoom.h"
#include "platform/browser.h"
#include "viewer/findbar.h"
#include "viewer/noticebar.h"
#include "viewer/placebar.h"

#include <algorithm>

#include <QChildEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
constexpr int kWheelNotch = 120;  // a notch of a wheel; a touchpad sends smaller turns that add up to it
}

PageArea::PageArea(const std::function<Browser*(QWidget* parent)>& createBrowser, QWidget* parent)
    : QWidget(parent), browser_(createBrowser(this)) {
  setObjectName(QStringLiteral("pageArea"));
  QWidget* page = browser_->widget();
  page->setObjectName(QStringLiteral("Web1"));
  setFocusProxy(page);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  column_->addWidget(page, 1);

  // Ctrl+wheel is seen on its way to the view's inner widget, which Chromium would zoom by
  // itself; that widget is made again when the page renderer is.
  watchWheelOf(page);
  connect(browser_, &Browser::documentComplete, this, [this] {
    if (!findBarHasKeyboard()) focusPage();
  });
}

PageArea::~PageArea() = default;

void PageArea::keepZoom(FileSystem& files, const QString& settingsFile, store::Writer& writer) {
  zoomSetting_ = std::make_unique<zoom::Setting>(files, settingsFile, &writer);
  zoom_ = zoomSetting_->load();
  // The pages' own size needs nothing of the browser: the first page is not held up.
  if (zoom_ != zoom::kNormal) browser_->setZoom(zoom_);
}

void PageArea::watchWheelOf(QObject* widget) {
  widget->installEventFilter(this);
  for (QObject* child : widget->children())
    if (child->isWidgetType()) watchWheelOf(child);
}

bool PageArea::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) watchWheelOf(child);
    return false;
  }
  if (event->type() != QEvent::Wheel) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
  wheelTurn_ += wheel->angleDelta().y();
  for (; wheelTurn_ >= kWheelNotch; wheelTurn_ -= kWheelNotch) zoomBy(+1);
  for (; wheelTurn_ <= -kWheelNotch; wheelTurn_ += kWheelNotch) zoomBy(-1);
  return true;
}

void PageArea::zoomBy(int direction) { setZoom(direction == 0 ? zoom::kNormal : zoom::step(zoom_, direction)); }

void PageArea::setZoom(double factor) {
  if (factor == zoom_) return;
  zoom_ = factor;
  browser_->setZoom(zoom_);
  // Written a moment later, off this thread: a turn of the wheel is one write, and the
  // window never waits for the disk.
  zoomSetting_->keep(zoom_);
}

void PageArea::addStrip(Strip* strip, int position) {
  column_->insertWidget(position, strip);
  connect(strip, &Strip::closed, this, [this](bool hadKeyboard) {
    column_->activate();  // the page takes the strip's room now, not at the next turn of the loop
    if (hadKeyboard) focusPage();
  });
}

// The strips stand in one order from the top: the place offered, a notice, the find bar.
PlaceBar& PageArea::placeBar() {
  if (!placeBar_) addStrip(placeBar_ = new PlaceBar(this), 0);
  return *placeBar_;
}

NoticeBar& PageArea::noticeBar() {
  if (!noticeBar_) addStrip(noticeBar_ = new NoticeBar(this), placeBar_ ? 1 : 0);
  return *noticeBar_;
}

void PageArea::openFindBar() {
  if (!findBar_) addStrip(findBar_ = new FindBar(*browser_, this), column_->indexOf(browser_->widget()));
  findBar_->open();
}

void PageArea::arrange() { column_->setGeometry(rect()); }

bool PageArea::findBarHasKeyboard() const { return findBar_ && findBar_->hasFocusWithin(); }

bool PageArea::stripTakesKey(int key, int shift) {
  for (Strip* strip : {static_cast<Strip*>(findBar_), static_cast<Strip*>(noticeBar_), static_cast<Strip*>(placeBar_)})
    if (strip && strip->hasFocusWithin()) return strip->takeKey(key, shift);
  return false;
}

void PageArea::focusPage() { browser_->widget()->setFocus(Qt::OtherFocusReason); }
