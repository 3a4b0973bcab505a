// The freedesktop notification call (org.freedesktop.Notifications.Notify) over the session
// bus with libdbus, on a private connection of its own, and no bus is ever started for it.
// libdbus bounds its waits for replies, but not its wait for the bus to authenticate a new
// connection: a bus that takes the connection and says nothing would hold it for ever. So the
// call runs on a thread of its own, waited for WaitMs at most, and left behind after that:
// the process is ending.
#include "desktop_notification.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace {

constexpr int WaitMs = 1500;
constexpr char NotificationsService[] = "org.freedesktop.Notifications";
constexpr char NotificationsPath[] = "/org/freedesktop/Notifications";

// The session bus's address: the one the session names, or the per-user socket where systemd
// puts it. Empty when there is neither.
std::string SessionBusAddress() {
  const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (named != nullptr && *named != '\0') return named;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return "";
  const std::string socket = std::string(runtime) + "/bus";
  struct stat status {};
  if (stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return "";
  return "unix:path=" + socket;
}

// The body is read as simple markup by most services: its three special characters escaped.
std::string MarkupText(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

struct MessageReleaser {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageReleaser>;

// Sends the call and waits for its reply within WaitMs; true when a reply came.
bool Call(DBusConnection* connection, DBusMessage* call) {
  DBusError error;
  dbus_error_init(&error);
  const Message reply(dbus_connection_send_with_reply_and_block(connection, call, WaitMs, &error));
  dbus_error_free(&error);
  return reply != nullptr;
}

// The bus's greeting, which every client sends first; sent by hand, since libdbus's own waits
// without a bound.
bool Greet(DBusConnection* connection) {
  const Message hello(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "Hello"));
  return hello != nullptr && Call(connection, hello.get());
}

Message NotifyCall(const std::string& line) {
  Message call(dbus_message_new_method_call(NotificationsService, NotificationsPath,
                                            NotificationsService, "Notify"));
  if (call == nullptr) return call;
  const char* application = "Vendrasil";
  const dbus_uint32_t replaces = 0;
  const char* icon = "vendrasil";
  const char* summary = "Vendrasil cannot start";
  const std::string text = MarkupText(line);
  const char* body = text.c_str();
  const dbus_int32_t expiry = -1;  // the service's own
  DBusMessageIter arguments;
  DBusMessageIter list;
  dbus_message_iter_init_append(call.get(), &arguments);
  const bool built = dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &application) &&
                     dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UINT32, &replaces) &&
                     dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &icon) &&
                     dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &summary) &&
                     dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &body) &&
                     dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "s", &list) &&
                     dbus_message_iter_close_container(&arguments, &list) &&
                     dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &list) &&
                     dbus_message_iter_close_container(&arguments, &list) &&
                     dbus_message_iter_append_basic(&arguments, DBUS_TYPE_INT32, &expiry);
  if (!built) call.reset();
  return call;
}

// The whole call, from connecting to the bus to the service's reply.
void SendNotification(const std::string& line) {
  const std::string address = SessionBusAddress();
  if (address.empty()) return;
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
  dbus_error_free(&error);
  if (connection == nullptr) return;
  // The process may be ending: libdbus must not end it for a connection that drops.
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  const Message call = NotifyCall(line);
  if (call != nullptr && Greet(connection)) {
    // Started by the bus if it is not running yet, which the wait bounds as well.
    Call(connection, call.get());
  }
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
}

}  // namespace

void NotifyDesktop(const std::string& line) {
  try {
    auto sent = std::make_shared<std::promise<void>>();
    std::future<void> done = sent->get_future();
    std::thread([line, sent] {
      SendNotification(line);
      sent->set_value();
    }).detach();
    done.wait_for(std::chrono::milliseconds(WaitMs));
  } catch (const std::system_error&) {
    // No thread to be had: the line is on stderr, which must do.
  }
}
