/*
 * Tests the single-instance hand-over, in which a later start finds a running instance through a
 * local socket in a folder and passes it two file names or only asks it to come forward. Instances
 * are test_peer processes in "instance" mode, which write each message they receive as a
 * "left|right" or "activate" line and end after a set count. Senders are test_peer processes in
 * "send" mode that report through their exit code. Other tests call the library directly:
 * FindRunningInstance and HandOver on the sending side, CHandOverListener for one accepted block
 * at a time, and CHandOverReceiver, which gathers messages on its own until Take or Stop.
 */
#include "platform/hand_over.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform_test_support.h"

namespace tandrel {
namespace {

using testing::ReadText;
using testing::Spawn;
using testing::WaitExit;
using testing::WaitForFile;

// Exit codes of the test_peer sender: an instance took the message, or no instance answered.
constexpr int kInstanceFound = 0, kNoInstance = 3, kStartOwnWindow = 4;

// A raw local socket at the hand-over address, for peers that do not follow the protocol.
int BindRawSocket(const std::string& folder) {
  // SEQPACKET keeps each send as one whole packet, so a block one byte too long still arrives as
  // one packet.
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = HandOverSocketPath(folder);
  // strncpy stops one byte short of the zeroed address, keeping a terminating NUL; a longer path
  // would be cut, which is why TempFolder keeps names short under /tmp.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // Only binds and never listens: callers that want connections call listen themselves, and
  // closing the descriptor at once leaves a socket file that nobody serves.
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

class HandOverTest : public ::testing::Test {
 protected:
  // Starts a test_peer instance that ends after `count` messages.
  pid_t StartInstance(int count) {
    // The peer gets the socket folder, the file to record received messages in, and how many
    // messages to take before it exits.
    const pid_t pid = Spawn(TANDREL_TEST_PEER_EXE, {"instance", folder_.Path(), received_, std::to_string(count)});
    EXPECT_GT(pid, 0);
    // Waits for the ready file the peer writes, so that senders started next do not race the
    // instance's start.
    EXPECT_TRUE(WaitForFile(received_ + ".ready"));
    return pid;
  }
  // Runs a sender process with the names and returns its exit code, which is compared with
  // kInstanceFound or kNoInstance.
  int Send(const std::vector<std::string>& names) {
    std::vector<std::string> args{"send", folder_.Path()};
    args.insert(args.end(), names.begin(), names.end());
    return WaitExit(Spawn(TANDREL_TEST_PEER_EXE, args));
  }

  testing::TempFolder folder_;
  // Initialized after folder_ because members are initialized in declaration order.
  std::string received_ = folder_ / "received";
};

// With three names the middle one is passed over: the first goes left and the last goes right.
TEST_F(HandOverTest, TwoNamesArriveLeftThenRightAndTheSenderEnds) {
  const pid_t instance = StartInstance(1);
  // As on the program's command line, the last of the later names is the right one.
  EXPECT_EQ(Send({"/d/a.psd", "/d/b.psd", "/d/c.psd"}), kInstanceFound);
  // The instance ends by itself after its one message, so exit 0 shows that it got the message.
  EXPECT_EQ(WaitExit(instance), 0);
  EXPECT_EQ(ReadText(received_), "/d/a.psd|/d/c.psd\n");
}

TEST_F(HandOverTest, RelativeNamesAreMadeAbsoluteAgainstTheSendersFolder) {
  const pid_t instance = StartInstance(1);
  const std::string work = folder_ / "work";
  std::filesystem::create_directory(work);
  // current_path is process-wide, so the previous folder is put back right after the hand-over,
  // before any check runs.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(work);
  auto found = FindRunningInstance(folder_.Path());
  // HandOver is called in this process so that the relative names resolve against work; the space
  // and the quotes must arrive unchanged.
  const bool handedOver = found && HandOver(*found, "a b.psd", "sub/'c'.psd");
  std::filesystem::current_path(before);
  EXPECT_TRUE(handedOver);
  EXPECT_EQ(WaitExit(instance), 0);
  EXPECT_EQ(ReadText(received_), work + "/a b.psd|" + work + "/sub/'c'.psd\n");
}

// A lone name is dropped: the open comparison keeps both its sides.
TEST_F(HandOverTest, ALoneNameOrNoNameOnlyAsksTheInstanceToComeForward) {
  // Two messages are awaited, one for each send, and each arrives as an "activate" line instead of
  // names.
  const pid_t instance = StartInstance(2);
  EXPECT_EQ(Send({"/d/only.psd"}), kInstanceFound);
  EXPECT_EQ(Send({}), kInstanceFound);
  EXPECT_EQ(WaitExit(instance), 0);
  EXPECT_EQ(ReadText(received_), "activate\nactivate\n");
}

TEST_F(HandOverTest, WithoutAnInstanceTheSenderStartsItsOwnWindow) {
  // No instance was started, so nothing listens at the address.
  EXPECT_EQ(Send({"/d/a.psd", "/d/b.psd"}), kNoInstance);
}

TEST_F(HandOverTest, ASocketLeftByAnEndedInstanceIsNotAnInstanceAndIsReplaced) {
  ::close(BindRawSocket(folder_.Path()));  // the socket file stays, with no one behind it
  ASSERT_TRUE(std::filesystem::exists(HandOverSocketPath(folder_.Path())));
  // A socket file with no listener behind it must count as no instance.
  EXPECT_EQ(Send({"/d/a.psd", "/d/b.psd"}), kNoInstance);

  // A new instance can take the address over despite the leftover file.
  const pid_t instance = StartInstance(1);
  EXPECT_EQ(Send({"/d/a.psd", "/d/b.psd"}), kInstanceFound);
  EXPECT_EQ(WaitExit(instance), 0);
  EXPECT_EQ(ReadText(received_), "/d/a.psd|/d/b.psd\n");
}

// Open fails while another listener on the folder is alive, with an error that names another
// instance; after Close the same address is free again.
TEST_F(HandOverTest, ASecondListenerIsRefusedWhileTheFirstLives) {
  CHandOverListener first, second;
  ASSERT_TRUE(first.Open(folder_.Path())) << first.Error();
  EXPECT_FALSE(second.Open(folder_.Path()));
  EXPECT_NE(second.Error().find("another instance"), std::string::npos) << second.Error();
  first.Close();
  EXPECT_TRUE(second.Open(folder_.Path())) << second.Error();
}

// FindRunningInstance must give up within its limit when the peer never accepts, sends a different
// greeting, or sends the right greeting with one byte more, so the greeting has to match exactly.
TEST_F(HandOverTest, APeerThatDoesNotSpeakTheProtocolDoesNotCount) {
  struct Case {
    const char* what;
    std::string greeting;  // sent after accepting; nullopt-like "" means: never accept
  };
  for (const Case& peer : {Case{"never answers", ""}, Case{"answers something else", "HTTP/1.0 200 OK"},
                           Case{"answers with a longer greeting", std::string(kHandOverGreeting) + "!"}}) {
    SCOPED_TRACE(peer.what);
    testing::TempFolder folder;
    // Each case binds in its own folder, so the socket of a previous case cannot answer.
    const int listening = BindRawSocket(folder.Path());
    ASSERT_EQ(::listen(listening, 4), 0);
    // The thread plays the peer: it accepts, sends its greeting, then reads until the sender
    // closes, so the connection stays open while the sender decides.
    std::thread answer([&] {
      if (peer.greeting.empty()) return;
      const int connection = ::accept(listening, nullptr, nullptr);
      ::send(connection, peer.greeting.data(), peer.greeting.size(), MSG_NOSIGNAL);
      char ignored[600];
      ::recv(connection, ignored, sizeof ignored, 0);  // until the sender gives up
      ::close(connection);
    });
    const auto start = std::chrono::steady_clock::now();
    // The second argument bounds the wait, and the 5 s check shows the sender did not hang on a
    // peer that never answers.
    EXPECT_FALSE(FindRunningInstance(folder.Path(), 300).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The thread is joined before the listening descriptor is closed, because the thread may still
    // use it in accept.
    answer.join();
    ::close(listening);
  }
}

TEST_F(HandOverTest, ANameThatDoesNotFitASlotIsNeverCutAndNothingIsSent) {
  const pid_t instance = StartInstance(1);
  // A slash, kHandOverSlotSize - 6 fill bytes and ".psd" make a name one byte shorter than a slot
  // (259 bytes, as asserted), which leaves room for its terminating NUL; one byte more no longer
  // fits.
  const std::string fits = "/" + std::string(kHandOverSlotSize - 6, 'n') + ".psd";  // 259 bytes
  const std::string tooLong = "/" + std::string(kHandOverSlotSize - 5, 'n') + ".psd";  // 260 bytes
  ASSERT_EQ(fits.size(), 259u);
  // The refusals send nothing: the instance still waits for this connection's block.
  auto found = FindRunningInstance(folder_.Path());
  ASSERT_TRUE(found);
  // A name that is too long on either side refuses the whole hand-over rather than cutting the
  // name.
  EXPECT_FALSE(HandOver(*found, tooLong, fits));
  EXPECT_FALSE(HandOver(*found, fits, tooLong));
  EXPECT_TRUE(HandOver(*found, fits, "/d/b.psd"));
  EXPECT_EQ(WaitExit(instance), 0);
  // Only the third pair arrived, with its 259-byte name whole.
  EXPECT_EQ(ReadText(received_), fits + "|/d/b.psd\n");
}

TEST_F(HandOverTest, ConcurrentHandOversAllArrive) {
  constexpr int kSenders = 8;
  const pid_t instance = StartInstance(kSenders);
  std::vector<pid_t> senders;
  std::vector<std::string> expected;
  for (int i = 0; i < kSenders; ++i) {
    const std::string n = std::to_string(i);
    // All eight senders are started before any of them is waited for, so their connections
    // overlap.
    senders.push_back(Spawn(TANDREL_TEST_PEER_EXE, {"send", folder_.Path(), "/l/" + n + ".psd", "/r/" + n + ".psd"}));
    expected.push_back("/l/" + n + ".psd|/r/" + n + ".psd");
  }
  for (pid_t sender : senders) EXPECT_EQ(WaitExit(sender), kInstanceFound);
  EXPECT_EQ(WaitExit(instance), 0);

  std::vector<std::string> lines;
  std::istringstream text(ReadText(received_));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  // The arrival order of concurrent senders is not fixed, so both lists are sorted before they are
  // compared.
  std::sort(lines.begin(), lines.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
}

TEST_F(HandOverTest, MalformedAndOversizedBlocksAreIgnoredAndTheListenerGoesOn) {
  CHandOverListener listener;
  ASSERT_TRUE(listener.Open(folder_.Path())) << listener.Error();
  // Laid out as a block: the left name at offset 0, the right name at offset kHandOverSlotSize,
  // zeros elsewhere, so each name ends with a NUL inside its slot.
  std::string valid(kHandOverBlockSize, '\0');
  valid.replace(0, 6, "/a.psd");
  valid.replace(kHandOverSlotSize, 6, "/b.psd");
  std::string noLeftEnd = valid, noRightEnd = valid;
  // Filling a whole slot with 'x' removes that slot's terminating NUL.
  std::fill_n(noLeftEnd.begin(), kHandOverSlotSize, 'x');
  std::fill_n(noRightEnd.begin() + kHandOverSlotSize, kHandOverSlotSize, 'x');
  struct Case {
    const char* what;
    std::string packet;
    bool accepted;
  };
  // Any length other than exactly kHandOverBlockSize is refused, as is a slot without its end;
  // only the proper block is accepted.
  const Case cases[] = {
      {"short block", valid.substr(0, kHandOverBlockSize - 1), false},
      {"one byte too many", valid + "x", false},
      {"far too long", valid + std::string(4000, 'x'), false},
      {"left slot without its end", noLeftEnd, false},
      {"right slot without its end", noRightEnd, false},
      {"a proper block", valid, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool replied = false;
    // The sender runs on its own thread because AcceptOne on this thread must serve it; the thread
    // records whether the listener answered with a byte.
    std::thread sender([&] {
      auto found = FindRunningInstance(folder_.Path(), 2000);
      if (!found) return;
      ::send(found->Fd(), c.packet.data(), c.packet.size(), MSG_NOSIGNAL);
      char reply;
      // For a refused block no reply byte comes: recv returns without one when the listener drops
      // the connection, which also lets the join below finish.
      replied = ::recv(found->Fd(), &reply, 1, 0) == 1;
    });
    pollfd waiting{listener.ListeningFd(), POLLIN, 0};
    // Waits until a connection is pending, so that AcceptOne has one to take.
    ASSERT_EQ(::poll(&waiting, 1, 5000), 1);
    const std::optional<HandOverMessage> message = listener.AcceptOne(2000);
    // Joined before the checks so that replied holds its final value.
    sender.join();
    EXPECT_EQ(message.has_value(), c.accepted);
    EXPECT_EQ(replied, c.accepted);
    if (message) {
      EXPECT_EQ(message->left, "/a.psd");
      EXPECT_EQ(message->right, "/b.psd");
    }
  }
}

// The window's receiver: senders that connect and stay silent neither block
// the thread that owns the window nor the real sender behind them.
TEST_F(HandOverTest, SilentSendersDoNotDelayTheReceiverNorTheNextSender) {
  // Silent senders are given 30 s each: a receiver that served them one by
  // one would keep the real sender waiting a minute.
  CHandOverReceiver receiver;
  // Start opens the listener in folder_ and reports any failure through Error.
  ASSERT_TRUE(receiver.Start(folder_.Path(), 30000)) << receiver.Error();
  std::vector<CRunningInstance> silent;
  // Two connections that never send a block: FindRunningInstance returns each one with its
  // connection left open.
  for (int i = 0; i < 2; ++i) {
    std::optional<CRunningInstance> connection = FindRunningInstance(folder_.Path(), 1000);
    ASSERT_TRUE(connection.has_value());
    silent.push_back(std::move(*connection));
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Send({"/d/a.psd", "/d/b.psd"}), kInstanceFound);
  // 15 s is shorter than a single 30 s silence, so passing shows the real sender was served
  // alongside the silent ones.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));

  // NotifyFd becomes readable once a message waits to be taken.
  pollfd ready{receiver.NotifyFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 10000), 1);
  const std::vector<HandOverMessage> messages = receiver.Take();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].left, "/d/a.psd");
  EXPECT_EQ(messages[0].right, "/d/b.psd");
  // Taken: nothing waits any more.
  EXPECT_EQ(::poll(&ready, 1, 0), 0);
  EXPECT_TRUE(receiver.Take().empty());
}

TEST_F(HandOverTest, ReceiverKeepsEveryPairUntilTakenAndStopsPromptly) {
  CHandOverReceiver receiver;
  ASSERT_TRUE(receiver.Start(folder_.Path(), 30000)) << receiver.Error();
  EXPECT_EQ(Send({"/d/1.psd", "/d/2.psd"}), kInstanceFound);
  EXPECT_EQ(Send({"/d/3.psd", "/d/4.psd"}), kInstanceFound);
  // A lone name and no name both arrive as activations, in order after the two pairs.
  EXPECT_EQ(Send({"/d/only.psd"}), kInstanceFound);
  EXPECT_EQ(Send({}), kInstanceFound);
  // No wait comes before Take: the test relies on each sender exiting only after the receiver got
  // its message.
  const std::vector<HandOverMessage> messages = receiver.Take();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].right, "/d/2.psd");
  EXPECT_EQ(messages[1].left, "/d/3.psd");
  EXPECT_TRUE(messages[2].IsActivation()) << "a lone name is dropped, not handed over";
  EXPECT_TRUE(messages[3].IsActivation());
  // A silent sender is pending while the receiver stops.
  std::optional<CRunningInstance> silent = FindRunningInstance(folder_.Path(), 1000);
  ASSERT_TRUE(silent.has_value());
  const auto start = std::chrono::steady_clock::now();
  // Stop must not wait out the 30 s limit of the silent connection.
  receiver.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // After Stop nothing answers at the address any more.
  EXPECT_FALSE(FindRunningInstance(folder_.Path(), 300).has_value());
}

}  // namespace
}  // namespace tandrel
