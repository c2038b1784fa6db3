#pragma once

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qor::testing {

/// What one request to the local server carried.
struct RecordedRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> headers;
    std::string body;
    std::map<std::string, httplib::MultipartFormData> files;

    static bool sameName(const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    }
    std::string header(const std::string& name) const {
        for (const auto& [key, value] : headers) {
            if (sameName(key, name)) return value;
        }
        return {};
    }
    bool hasHeader(const std::string& name) const {
        for (const auto& entry : headers) {
            if (sameName(entry.first, name)) return true;
        }
        return false;
    }
};

/// A real HTTP server on a loopback address (127.0.0.1 unless told; any 127.x.y.z answers on
/// this machine) and an unused port, serving on its own thread, that records
/// every request its routes receive. A route may hold its answer until the server is released,
/// like a server that accepts a request and never answers.
class LocalHttpServer final {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit LocalHttpServer(std::string address = "127.0.0.1") : host(std::move(address)) {
        port = server.bind_to_any_port(host);
    }
    ~LocalHttpServer() {
        release();
        server.stop();
        if (thread.joinable()) thread.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void post(const std::string& path, Handler handler) {
        server.Post(path, [this, handler](const httplib::Request& req, httplib::Response& res) {
            record(req);
            handler(req, res);
        });
    }
    void get(const std::string& path, Handler handler) {
        server.Get(path, [this, handler](const httplib::Request& req, httplib::Response& res) {
            record(req);
            handler(req, res);
        });
    }
    /// A handler that answers only when the server is released (at the latest when it dies).
    Handler neverAnswers() {
        return [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock guard(lock);
            releasedChanged.wait(guard, [this] { return released; });
            res.status = 503;
        };
    }

    void start() {
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    void release() {
        {
            std::lock_guard guard(lock);
            released = true;
        }
        releasedChanged.notify_all();
    }

    std::string baseURL() const { return "http://" + host + ":" + std::to_string(port); }
    int boundPort() const { return port; }
    std::vector<RecordedRequest> requests() const {
        std::lock_guard guard(lock);
        return recorded;
    }

private:
    void record(const httplib::Request& req) {
        RecordedRequest entry;
        entry.method = req.method;
        entry.path = req.path;
        for (const auto& header : req.headers) entry.headers.insert(header);
        entry.body = req.body;
        for (const auto& [name, file] : req.files) entry.files[name] = file;
        std::lock_guard guard(lock);
        recorded.push_back(std::move(entry));
    }

    httplib::Server server;
    std::string host;
    int port = -1;
    std::thread thread;
    mutable std::mutex lock;
    std::condition_variable releasedChanged;
    bool released = false;
    std::vector<RecordedRequest> recorded;
};

}  // namespace qor::testing
