/*
 * Makes a new side window of the class that matches each kind, built with the host and the set of
 * windows.
 */
#include "viewer/sidewindowkinds.h"

#include "history/frmhist.h"
#include "mycourse/frmcourse.h"
#include "search/frmindex.h"
#include "search/frmsearch.h"

std::unique_ptr<SideWindow> makeSideWindow(SideWindowKind kind, SideWindowHost& host, SideWindows& windows) {
  switch (kind) {
    case SideWindowKind::Search: return std::make_unique<frmSearch>(host, windows);
    case SideWindowKind::Index: return std::make_unique<frmIndex>(host, windows);
    case SideWindowKind::History: return std::make_unique<frmHist>(host, windows);
    case SideWindowKind::Course: return std::make_unique<frmCourse>(host, windows);
  }
  // Reached only for a value outside the named kinds, such as a cast integer.
  return nullptr;
}
