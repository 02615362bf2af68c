// A second process for the hand-over and flag tests.
//   test_peer instance FOLDER OUT COUNT  listen in FOLDER, append each message
//                                        to OUT ("LEFT|RIGHT" or "activate"),
//                                        end after COUNT messages; OUT.ready
//                                        appears once listening
//   test_peer send FOLDER [NAME...]      hand over like a second start of the
//                                        program: exit 0 handed over, 3 no
//                                        instance, 4 start own window
//   test_peer hold FOLDER NAME           choose NAME as the left file, keep
//                                        the flag, create FOLDER/held.ready,
//                                        wait for SIGTERM
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>

#include "platform/hand_over.h"
#include "platform/selected_flag.h"

namespace {

void Touch(const std::string& path) { std::ofstream(path).put('\n'); }

int RunInstance(const std::string& folder, const std::string& out, int count) {
  tandrel::CHandOverListener listener;
  if (!listener.Open(folder)) {
    std::fprintf(stderr, "test_peer: %s\n", listener.Error().c_str());
    return 2;
  }
  Touch(out + ".ready");
  std::ofstream log(out, std::ios::app);
  int received = 0;
  while (received < count) {
    pollfd entry{listener.ListeningFd(), POLLIN, 0};
    if (::poll(&entry, 1, 20000) <= 0) return 5;
    if (auto message = listener.AcceptOne()) {
      if (message->IsActivation())
        log << "activate\n";
      else
        log << message->left << '|' << message->right << '\n';
      log.flush();
      ++received;
    }
  }
  return 0;
}

int RunSend(const std::string& folder, const std::vector<std::string>& names) {
  // Like the program's command line: the first name is the left one, the
  // last of the others the right one.
  std::string left, right;
  for (const std::string& name : names) (left.empty() ? left : right) = name;
  // Generous limits: a loaded test machine must not turn a slow instance into none.
  constexpr int kPatienceMs = 20000;
  auto instance = tandrel::FindRunningInstance(folder, kPatienceMs);
  if (!instance) return 3;
  return tandrel::HandOver(*instance, left, right, kPatienceMs) ? 0 : 4;
}

int RunHold(const std::string& folder, const std::string& name) {
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  sigprocmask(SIG_BLOCK, &terminate, nullptr);
  if (!tandrel::CSelectedFlag(folder).Store(name, tandrel::FlagHold::kHeld)) return 2;
  Touch(folder + "/held.ready");
  int signal = 0;
  sigwait(&terminate, &signal);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "instance") return RunInstance(args[1], args[2], std::stoi(args[3]));
  if (args.size() >= 2 && args[0] == "send") return RunSend(args[1], {args.begin() + 2, args.end()});
  if (args.size() == 3 && args[0] == "hold") return RunHold(args[1], args[2]);
  std::fprintf(stderr, "usage: test_peer instance|send|hold FOLDER ...\n");
  return 2;
}
