/*
 * Opens the engines module with dlopen, looks up its browser and player factories by their
 * exported names, and creates through them; a creator whose factory was not found gives null.
 */
#include "engines.h"

#include "logic/startup/startup.h"
#include "platform/logging.h"

#include <QFile>

#include <dlfcn.h>

Done Engines::load() {
  // Once both factories are found, loading again opens nothing.
  if (browser_ && player_) return {};
  void* module = ::dlopen(QFile::encodeName(path_).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return Done::failed(QString::fromLocal8Bit(::dlerror()));
  browser_ = reinterpret_cast<BrowserFactory>(::dlsym(module, TAVRIN_ENGINES_CREATE_BROWSER));
  player_ = reinterpret_cast<PlayerFactory>(::dlsym(module, TAVRIN_ENGINES_CREATE_PLAYER));
  if (!browser_ || !player_)
    return Done::failed(QStringLiteral("%1 is not the program's module of engines").arg(path_));
  qCDebug(lcStartup) << "loaded" << path_;
  return {};
}

Browser* Engines::createBrowser(QWidget* parent, const QString& courseBase, std::chrono::milliseconds pageTimeLimit) {
  // The factory takes the time limit as whole milliseconds in an int.
  return browser_ ? browser_(parent, courseBase, static_cast<int>(pageTimeLimit.count())) : nullptr;
}

MediaPlayer* Engines::createPlayer(QWidget* window) { return player_ ? player_(window) : nullptr; }
