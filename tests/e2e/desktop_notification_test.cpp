// The failure line of a program started where nobody reads its stderr (here: a pipe) also goes
// to the desktop's notification service, on a private session bus of the test's own with a
// listener that owns the service's name; and a missing bus, a bus without the service and a
// bus that never answers all leave the program ending at once, its line on stderr. A start that
// fails inside the X library's own opening of the display is notified too.
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/support/fake_x_server.h"
#include "tests/support/launched_program.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/unix_socket.h"
#include "tests/support/wait_until.h"

namespace {

constexpr const char* ProgramPath = VENDRASIL_PROGRAM;
// Far above the program's own bound on its wait for the bus (two waits of 1.5 s), far below
// libdbus's default of 25 s.
constexpr int PromptMs = 8000;

// dbus-daemon with a configuration that starts no services: only what the test puts on it.
constexpr char BusConfiguration[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

enum class Bus { Missing, Silent, WithoutService, WithService };

struct NotificationCase {
  const char* Name;
  Bus Kind;
  bool Notified;
};

constexpr NotificationCase AllCases[] = {
    {"no session bus", Bus::Missing, false},
    {"a bus socket nobody answers on", Bus::Silent, false},
    {"a bus without a notification service", Bus::WithoutService, false},
    {"a bus with a notification service", Bus::WithService, true},
};

class DesktopNotificationTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    socket_ = dir_.Path() + "/bus";
  }

  void TearDown() override {
    if (listener_ != nullptr) {
      dbus_connection_close(listener_);
      dbus_connection_unref(listener_);
    }
    Stop(&bus_, 2000);
    if (silent_ >= 0) close(silent_);
  }

  void StartBus() {
    std::string configuration = BusConfiguration;
    configuration.replace(configuration.find("@SOCKET@"), 8, socket_);
    const std::string file = dir_.Path() + "/bus.conf";
    std::ofstream(file) << configuration;
    LaunchOptions options;
    options.Arguments = {"--config-file=" + file, "--nofork", "--nopidfile"};
    options.DisplayUnset = true;
    ASSERT_TRUE(Launch(&bus_, "dbus-daemon", options));
    ASSERT_TRUE(WaitUntil([&] { return AcceptsConnections(socket_); }))
        << "dbus-daemon did not start (scripts/setup-debian.sh installs it): " << bus_.Stderr;
  }

  // A socket that takes connections into its backlog and never reads them.
  void StartSilentSocket() {
    silent_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(silent_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent_, 8), 0);
  }

  void OwnNotificationService() {
    DBusError error;
    dbus_error_init(&error);
    listener_ = dbus_connection_open_private(("unix:path=" + socket_).c_str(), &error);
    ASSERT_NE(listener_, nullptr) << error.message;
    ASSERT_TRUE(dbus_bus_register(listener_, &error)) << error.message;
    ASSERT_EQ(dbus_bus_request_name(listener_, "org.freedesktop.Notifications",
                                    DBUS_NAME_FLAG_DO_NOT_QUEUE, &error),
              DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER);
    dbus_error_free(&error);
  }

  // Answers what the listener has been sent; the summary and body of a Notify call are kept.
  void AnswerCalls() {
    if (listener_ == nullptr) return;
    dbus_connection_read_write(listener_, 10);
    while (DBusMessage* message = dbus_connection_pop_message(listener_)) {
      if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify")) {
        const char* application = nullptr;
        dbus_uint32_t replaces = 0;
        const char* icon = nullptr;
        const char* summary = nullptr;
        const char* body = nullptr;
        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &application,
                                  DBUS_TYPE_UINT32, &replaces, DBUS_TYPE_STRING, &icon,
                                  DBUS_TYPE_STRING, &summary, DBUS_TYPE_STRING, &body,
                                  DBUS_TYPE_INVALID)) {
          summary_ = summary;
          body_ = body;
        }
        DBusMessage* reply = dbus_message_new_method_return(message);
        const dbus_uint32_t id = 1;
        dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        dbus_connection_send(listener_, reply, nullptr);
        dbus_connection_flush(listener_);
        dbus_message_unref(reply);
      }
      dbus_message_unref(message);
    }
  }

  // Starts the program and answers the listener's calls until it ends; its exit status, -1
  // when it does not end.
  int RunAnsweringCalls(LaunchedProgram* program, const LaunchOptions& options) {
    if (!Launch(program, ProgramPath, options)) return -1;
    EXPECT_TRUE(WaitUntil(
        [&] {
          AnswerCalls();
          return !IsRunning(program);
        },
        PromptMs));
    int status = -1;
    EXPECT_TRUE(WaitForExit(program, PatientMs, &status));
    return status;
  }

  TemporaryFolder dir_{"vendrasil-bus"};
  std::string socket_;
  LaunchedProgram bus_;
  int silent_ = -1;
  DBusConnection* listener_ = nullptr;
  std::string summary_;
  std::string body_;
};

TEST_F(DesktopNotificationTest, AFailedStartIsNotifiedWhereThereIsAServiceAndEndsAtOnceElsewhere) {
  for (const NotificationCase& test : AllCases) {
    SCOPED_TRACE(test.Name);
    TearDown();
    SetUp();
    if (test.Kind == Bus::Silent) StartSilentSocket();
    if (test.Kind == Bus::WithoutService || test.Kind == Bus::WithService) StartBus();
    if (test.Kind == Bus::WithService) OwnNotificationService();

    const std::string picture = dir_.Path() + "/holiday.png";
    LaunchOptions options;
    options.Arguments = {picture};
    options.DisplayUnset = true;
    options.Environment = {
        {"DBUS_SESSION_BUS_ADDRESS", test.Kind == Bus::Missing ? "" : "unix:path=" + socket_},
        {"XDG_RUNTIME_DIR", ""}};
    LaunchedProgram program;
    const auto started = std::chrono::steady_clock::now();
    const int status = RunAnsweringCalls(&program, options);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::milliseconds(PromptMs));
    const std::string line =
        "vendrasil: " + picture + ": cannot open it: No such file or directory";
    EXPECT_EQ(status, 1);
    EXPECT_EQ(program.Stderr, line + "\n");
    if (test.Notified) {
      EXPECT_EQ(summary_, "Vendrasil cannot start");
      EXPECT_EQ(body_, line);
    } else {
      EXPECT_EQ(body_, "");
    }
  }
}

// The X server accepts the connection and drops it before XOpenDisplay returns: the program's
// line is written from Xlib's lost-connection handler, while stderr is lent out to catch a
// refusal's reason.
TEST_F(DesktopNotificationTest, AServerThatDropsTheConnectionWhileItOpensIsNotified) {
  StartBus();
  OwnNotificationService();
  FakeXServer server(FakeSetUp::AcceptThenClose);
  ASSERT_NE(server.Name(), "");
  LaunchOptions options;
  options.Display = server.Name();
  options.Environment = {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket_},
                         {"XDG_RUNTIME_DIR", ""}};
  LaunchedProgram program;
  const int status = RunAnsweringCalls(&program, options);
  const std::string line = "vendrasil: cannot open the X display \"" + server.Name() +
                           "\": the X server closed the connection during its set-up";
  EXPECT_EQ(status, 1);
  EXPECT_EQ(program.Stderr, line + "\n");
  EXPECT_EQ(summary_, "Vendrasil cannot start");
  EXPECT_EQ(body_, line);
}

}  // namespace
