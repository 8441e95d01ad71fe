#include "platform/qt/reactor_qt_bridge.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/system_clock.h"

namespace kx::platform {
namespace {

using namespace std::chrono_literals;

// Only Qt's loop runs here: the reactor is reached through the notifier alone. The timer uses the
// real clock, so it arrives through the timerfd a few milliseconds later.
TEST(ReactorQtBridge, QtEventLoopRunsPostsAndTimers) {
  int argc = 1;
  char name[] = "platform_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  SystemClock clock;
  Reactor reactor(clock);
  const ReactorQtBridge bridge(reactor);
  std::vector<std::string> ran;
  reactor.Post([&] { ran.push_back("post"); });
  reactor.StartOneShot(5ms, [&] {
    ran.push_back("timer");
    QCoreApplication::quit();
  });
  bool gave_up = false;
  QTimer::singleShot(10s, [&] {
    gave_up = true;
    QCoreApplication::quit();
  });

  QCoreApplication::exec();
  EXPECT_FALSE(gave_up);
  EXPECT_THAT(ran, ::testing::ElementsAre("post", "timer"));
}

}  // namespace
}  // namespace kx::platform
