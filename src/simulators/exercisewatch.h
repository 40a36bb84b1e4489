#pragma once
// The reader beside the simulators: the poll of the shared blocks they write, and the return
// window it brings up while an exercise is open in one of them, made when the first opens.
#include "simulators/blockpoll.h"
#include "simulators/withfile.h"

#include <QObject>

#include <memory>

class ExerciseWatch : public QObject {
  Q_OBJECT
 public:
  // `stopMedia` and `playNarration` serve the narration another program asks for; the return
  // window is made on `returnWindow`.
  ExerciseWatch(std::function<QString()> fileLocn, std::function<void()> stopMedia,
                std::function<void(const QString& address)> playNarration, withfile::Host returnWindow,
                QObject* parent);
  ~ExerciseWatch() override;

  // The reader starts the watch once it has asked for its first page, and stops it at its end.
  void start() { poll_->start(); }
  void stop() { poll_->stop(); }

  // A key of the return window's (Ctrl+R), taken while it is on screen: true when it was its.
  bool returnWindowKey(int keyCode, int shift);

 private:
  withfile& returnWindow();

  withfile::Host returnWindowHost_;
  std::unique_ptr<withfile> returnWindow_;
  BlockPoll* poll_;
};
