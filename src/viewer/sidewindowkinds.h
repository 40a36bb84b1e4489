#pragma once
// The side windows this program has: Search, Index, History and My course.
#include "sidewin/sidewindows.h"

#include <memory>

std::unique_ptr<SideWindow> makeSideWindow(SideWindowKind kind, SideWindowHost& host, SideWindows& windows);
