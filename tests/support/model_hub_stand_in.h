#pragma once

// A stand-in of the model hub on loopback, for the binaries that link cpp-httplib.
#include "platform/hash/sha256.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qor::testing {

/// Serves files as the model hub does: a HEAD (or GET) of "/<repo>/resolve/<revision>/<file>"
/// answers 302 to "/cdn/<sha256>" with the headers the hub announces a large file by
/// (X-Repo-Commit, X-Linked-Etag, X-Linked-Size); "/cdn/<sha256>" serves the bytes, with range
/// requests. Each file can be made to misbehave: a connection cut after some bytes, a stall
/// after some bytes (until the hub is released or destroyed), a wrong checksum announced, more
/// bytes sent than announced, a redirect to a URL the client must refuse. Unknown files are
/// 404. Every request is recorded (method, path, Range header).
/// Queue: any (guarded by lock); serves on a thread of its own.
class ModelHubStandIn final {
public:
    static constexpr const char* kCommit = "0123456789abcdef0123456789abcdef01234567";

    struct File {
        std::string bytes;
        std::size_t cutAfter = std::string::npos;    // close the connection after this many bytes
        std::size_t stallAfter = std::string::npos;  // stop sending after this many bytes
        bool wrongChecksum = false;
        std::size_t extraBytes = 0;  // bytes sent beyond the announced size
        std::string redirectTo{};    // an absolute URL the file's resolve redirects to instead
        bool cutOnce = false;        // only the first connection that reaches `cutAfter` is cut
    };
    struct Request {
        std::string method;
        std::string path;
        std::string range;
    };

    ModelHubStandIn() {
        port = server.bind_to_any_port("127.0.0.1");
        server.Get(R"(/(.+)/resolve/([^/]+)/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            resolve(req.matches[1], req.matches[3], res);
        });
        server.Get(R"(/cdn/([0-9a-f]{64}))", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            serve(req, req.matches[1], res);
        });
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    ~ModelHubStandIn() {
        release();
        server.stop();
        if (thread.joinable()) thread.join();
    }
    ModelHubStandIn(const ModelHubStandIn&) = delete;
    ModelHubStandIn& operator=(const ModelHubStandIn&) = delete;

    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port); }

    /// Publishes `file` as `name` of `repo`; its SHA-256.
    std::string put(const std::string& repo, const std::string& name, File file) {
        const std::string digest = digestOf(file.bytes);
        std::lock_guard guard(lock);
        files[repo + "/" + name] = digest;
        blobs[digest] = std::move(file);
        return digest;
    }
    /// Changes how an already published file behaves from now on.
    void change(const std::string& digest, const std::function<void(File&)>& edit) {
        std::lock_guard guard(lock);
        edit(blobs.at(digest));
    }
    /// Ends every stall.
    void release() {
        std::lock_guard guard(lock);
        released = true;
        releasedChanged.notify_all();
    }

    std::vector<Request> requests() const {
        std::lock_guard guard(lock);
        return recorded;
    }
    std::size_t count(const std::string& method) const {
        std::lock_guard guard(lock);
        std::size_t n = 0;
        for (const Request& r : recorded) n += r.method == method;
        return n;
    }

    static std::string digestOf(const std::string& bytes) {
        platform::Sha256 hash;
        hash.update(bytes.data(), bytes.size());
        return hash.finishHex();
    }

private:
    void record(const httplib::Request& req) {
        std::lock_guard guard(lock);
        recorded.push_back({req.method, req.path, req.has_header("Range") ? req.get_header_value("Range") : ""});
    }

    void resolve(const std::string& repo, const std::string& name, httplib::Response& res) {
        std::lock_guard guard(lock);
        const auto found = files.find(repo + "/" + name);
        if (found == files.end()) {
            res.status = 404;
            return;
        }
        const File& file = blobs.at(found->second);
        const std::string announced = file.wrongChecksum ? digestOf(file.bytes + "x") : found->second;
        res.status = 302;
        res.set_header("Location", file.redirectTo.empty() ? "/cdn/" + found->second : file.redirectTo);
        res.set_header("X-Repo-Commit", kCommit);
        res.set_header("X-Linked-Etag", "\"" + announced + "\"");
        res.set_header("X-Linked-Size", std::to_string(file.bytes.size()));
    }

    void serve(const httplib::Request& /*req*/, const std::string& digest, httplib::Response& res) {
        File file;
        {
            std::lock_guard guard(lock);
            const auto found = blobs.find(digest);
            if (found == blobs.end()) {
                res.status = 404;
                return;
            }
            file = found->second;
        }
        auto body = std::make_shared<std::string>(file.bytes + std::string(file.extraBytes, 'x'));
        const std::size_t limit = std::min(file.cutAfter, file.stallAfter);
        const bool stalls = file.stallAfter != std::string::npos && file.stallAfter <= file.cutAfter;
        // httplib answers a range request from this provider itself (206, Content-Range).
        res.set_content_provider(body->size(), "application/octet-stream",
                                 [this, body, limit, stalls, digest](std::size_t from, std::size_t length, httplib::DataSink& sink) {
                                     const std::size_t wanted = std::min(body->size(), from + length);
                                     const std::size_t end = limit == std::string::npos ? wanted : std::min(wanted, std::max(limit, from));
                                     if (end > from) sink.write(body->data() + from, end - from);
                                     if (end == wanted) return true;
                                     std::unique_lock guard(lock);
                                     if (stalls) releasedChanged.wait(guard, [this] { return released; });
                                     if (File& file = blobs.at(digest); file.cutOnce) file.cutAfter = std::string::npos;
                                     return false;  // the connection ends here
                                 });
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    mutable std::mutex lock;
    std::condition_variable releasedChanged;
    bool released = false;
    std::map<std::string, std::string> files;  // "<repo>/<name>" → digest
    std::map<std::string, File> blobs;
    std::vector<Request> recorded;
};

}  // namespace qor::testing
