/*
 * Builds a BlockPoll whose load action makes the return window on first use through
 * returnWindow(), and whose unload action touches the window only once it has been made.
 */
#include "simulators/exercisewatch.h"

ExerciseWatch::ExerciseWatch(std::function<QString()> fileLocn, std::function<void()> stopMedia,
                             std::function<void(const QString& address)> playNarration, withfile::Host returnWindow,
                             QObject* parent)
    : QObject(parent), returnWindowHost_(std::move(returnWindow)) {
  poll_ = new BlockPoll(*returnWindowHost_.blocks, std::move(fileLocn),
                        {std::move(stopMedia), std::move(playNarration), [this] { this->returnWindow().Load(); },
                         [this] {
                           // Until an exercise first opens, every tick's unload does nothing; no
                           // window is made only to be hidden.
                           if (returnWindow_) returnWindow_->Unload();
                         }},
                        this);
}

ExerciseWatch::~ExerciseWatch() = default;

withfile& ExerciseWatch::returnWindow() {
  if (!returnWindow_) returnWindow_ = std::make_unique<withfile>(returnWindowHost_);
  return *returnWindow_;
}

bool ExerciseWatch::returnWindowKey(int key, int shift) {
  // Before the window is made, or while it is unloaded, this is false and takeKey never runs.
  return returnWindow_ && returnWindow_->loaded() && returnWindow_->takeKey(key, shift);
}
