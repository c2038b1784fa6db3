#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct _GDBusConnection;
struct _GVariant;
struct _GVariantBuilder;

namespace qor::platform {

/// How a portal request ended: the portal's own answers (0 success, 1 the user cancelled,
/// 2 any other end), or `unreachable` when the call itself failed (no portal on the bus, no
/// such interface, the bus gone).
enum class PortalResponse : std::uint8_t { success = 0, cancelled = 1, ended = 2, unreachable = 3 };

/// Reading the portal's answers.
/// Queue: any (pure).
namespace PortalResults {
/// A string or object path among `results` (the portal names some object paths as strings);
/// empty when absent.
std::string text(_GVariant* results, const char* key);
/// An unsigned number among `results`; 0 when absent.
std::uint32_t number(_GVariant* results, const char* key);
/// A new options dictionary (a{sv}) holding `token` as its handle_token; the caller unrefs it.
_GVariantBuilder* newOptions(const std::string& token);
}  // namespace PortalResults

/// A connection of our own to the session bus, for the desktop portal
/// ("org.freedesktop.portal.Desktop"), with a thread of its own that runs every call and
/// every signal: no caller ever waits for the bus, and the main queue never touches it.
/// Requests follow the portal's Request pattern: the options carry a fresh `handle_token`, the
/// Response signal is subscribed on the request path that token gives before the call goes
/// out (so an answer that comes at once is not missed), and on the path the call returns should
/// an older portal name another.
/// Queue: its own thread ("com.velmora.qor.portal"); `post` from any thread. Destroying it
/// stops the thread; no callback runs after the destructor returns, and none that was still
/// waiting runs at all.
class PortalConnection final {
public:
    using Response = std::function<void(PortalResponse response, _GVariant* results)>;
    using Signal = std::function<void(_GVariant* parameters)>;

    /// Connects to `address` (empty: the session bus of this process) on the new thread; nullptr
    /// with one log line when no bus answers.
    static std::unique_ptr<PortalConnection> open(const std::string& address = "");
    ~PortalConnection();
    /// Ends the connection's thread (the destructor does it too): no callback runs after this,
    /// and answers still on their way reach no owner. An owner whose callbacks reach this
    /// connection through its own pointer stops it before letting the pointer go, since a
    /// `unique_ptr` is cleared before the object it held is destroyed.
    void stop();
    PortalConnection(const PortalConnection&) = delete;
    PortalConnection& operator=(const PortalConnection&) = delete;

    /// Runs `work` on the connection's thread, in the order posted.
    void post(std::function<void()> work);

    // ---- On the connection's thread only ----

    _GDBusConnection* bus() const;
    /// A token no other request or session of this connection has used ("qor" and a number).
    std::string newToken();
    /// The path the portal gives an object of `kind` ("request", "session") made with `token`.
    std::string objectPath(const std::string& kind, const std::string& token) const;
    /// Calls `method` of `interface` on the portal. `parameters` (floating, taken) must carry
    /// `token` as the handle_token of its options; the call must answer a request path. `done`
    /// runs once, on this thread, with the Response's results (borrowed), or with nullptr and
    /// `unreachable` when the call failed (nothing is logged: the caller knows the step).
    void request(const char* interface, const char* method, _GVariant* parameters, const std::string& token,
                 Response done);
    /// Calls a method that answers at once (results dropped); failures are logged once per
    /// method name. `answered` (optional) runs on this thread once the reply or the failure is in.
    void call(const char* interface, const char* method, _GVariant* parameters,
              std::function<void(bool succeeded)> answered = nullptr);
    /// Closes the portal's session at `path` (org.freedesktop.portal.Session.Close), answer unread.
    void closeSession(const std::string& path);
    /// A property of one of the portal's interfaces, or nullptr (a caller-owned reference).
    _GVariant* property(const char* interface, const char* name);
    /// Subscribes `handler` to `member` of `interface` from the portal (or the bus name `sender`)
    /// on `path` (empty: any); answers the subscription id for `unsubscribe`. Parameters are
    /// borrowed.
    unsigned subscribe(const char* interface, const char* member, const std::string& path, Signal handler,
                       const char* sender = nullptr);
    void unsubscribe(unsigned id);

    struct Impl;

private:
    explicit PortalConnection(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace qor::platform
