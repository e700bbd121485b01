#pragma once
// A command that works on the job database and asks its questions on the way (a job-file load,
// a restore) runs to its end. Its message boxes run an event loop of their own, in which the
// window's Exit or close can arrive; ending the program there would close the question and
// leave nothing loaded, unsaid. Such a close is held while the command runs and done once the
// last command has ended (with what it loaded stored and its messages shown).
//
//   HeldClose::Command load(held_);                    // around the command
//   if (held_.hold([this] { close(); })) return;        // in the Exit and the close

#include <functional>

namespace kelvane {

class HeldClose {
 public:
  // Marks a command as running for as long as it lives; when the last one ends, a close held
  // meanwhile is done.
  class Command {
   public:
    explicit Command(HeldClose& held) : held_(held) { ++held_.running_; }
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

   private:
    HeldClose& held_;
  };

  bool running() const { return running_ > 0; }
  // A close asked now: true when it is held (a command runs), and `close` is then called once
  // the command has ended; false when the caller closes at once.
  bool hold(std::function<void()> close);

 private:
  int running_ = 0;
  std::function<void()> held_;
};

}  // namespace kelvane
