/*
 * Brings one hub file into the local cache and returns the path of its snapshot link. `fetch`
 * checks the names, asks the hub with a HEAD request (`ask`), takes a lock on the blob, downloads
 * into a part file (`transfer`), hashes it, renames it to its digest, and then writes the link and
 * the ref. That order matters: a blob name appears only after its bytes were hashed, and the ref
 * comes last. Offline, or when the hub gives no answer, `cachedFile` looks through the same layout
 * instead. Failures travel back as `HubFetchFailure` values, and their `kind` decides whether the
 * cached copy is tried.
 */
#include "platform/asr_runtime/model_hub_download.h"

#include "platform/asr_runtime/model_hub_cache.h"
#include "platform/files/file_system.h"
#include "platform/hash/sha256.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <string>
#include <utility>
#include <vector>

namespace qor::platform {

namespace fs = std::filesystem;

namespace {

HubFetchFailure failure(HubFetchError kind, std::string description) { return {kind, std::move(description)}; }

// The `unsigned char` parameter matters: `std::tolower` is undefined for negative values, which a
// plain `char` above 127 can be.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Guards names that become a single path component. "a/b", "..", an empty name and one with an
// embedded NUL all fail; the NUL would cut the path short once it reaches a C call.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Exactly 40 hex digits. Because the commit becomes a folder name under `snapshots`, this also
// keeps separators and ".." out of that path, and an absent header (empty text) fails.
bool isCommit(const std::string& text) {
    return text.size() == 40 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

/// `path` itself (not followed) is a folder of our own user.
bool isOurFolder(const fs::path& path) {
    // `lstat` reports on a symbolic link itself, so a link that points to a folder fails `S_ISDIR`
    // here even when its target is ours.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

/// `path` itself (not followed) is a regular file of our own user; its size then.
std::optional<std::uint64_t> ourFileSize(const fs::path& path) {
    struct stat info {};
    // A missing file, a link, another kind of file and another user's file all give nullopt. An
    // empty file of ours gives 0, so callers must tell nullopt from 0 where existence matters.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

// Decimal megabytes for messages, rounded to a whole number: 574,041,195 bytes reads "574 MB", and
// the default cap of 8 GiB reads "8590 MB".
std::string megabytes(std::uint64_t bytes) { return fmt::format("{:.0f} MB", static_cast<double>(bytes) / 1e6); }

/// Makes `folder` (and what is missing above it) and checks that it is a folder of ours.
bool makeOurFolder(const fs::path& folder, std::string& why) {
    std::string error;
    if (!FileSystem::makeDirectories(folder, 0755, &error)) {
        why = fmt::format("cannot make {}: {}", folder.string(), error);
        return false;
    }
    // Checked after the making because the folder may have existed before, as a link or as another
    // user's folder.
    if (!isOurFolder(folder)) {
        why = fmt::format("{} is not a folder of this user", folder.string());
        return false;
    }
    return true;
}

/// Points `link` at `target` (relative), replacing what was there, atomically.
bool placeLink(const fs::path& link, const fs::path& target, std::string& why) {
    // `symlink` fails on an existing name, so the link is made under a temporary name in the same
    // folder and renamed over the old one; readers see either the old link or the new one. The
    // process id keeps two processes apart, and a leftover of the same name is removed first.
    const fs::path temporary = link.parent_path() / fmt::format(".{}.link-{}", link.filename().string(), ::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0 || ::rename(temporary.c_str(), link.c_str()) != 0) {
        why = fmt::format("cannot link {}: {}", link.string(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::uint64_t> freeBytesOf(const fs::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    // `f_bavail` counts the blocks open to ordinary users, in units of `f_frsize`. The cast comes
    // before the multiplication so that the product is computed in 64 bits.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

// Accepts only a text that is a decimal number from end to end. "123" gives 123; "123 ", "-1", an
// empty text and a number past 64 bits give nullopt.
std::optional<std::uint64_t> parseSize(const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Reduces an entity tag to its bare value: W/"abc" loses the weak marker first and then the
// quotes, leaving abc. Text without a quote at both ends keeps what it has.
std::string unquoted(std::string text) {
    if (text.rfind("W/", 0) == 0) text.erase(0, 2);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

bool isLoopbackHost(const std::string& host) {
    const std::string lower = lowered(host);
    return lower == "localhost" || lower == "127.0.0.1" || lower == "[::1]" || lower == "::1";
}

/// The URL rules of the hub and the stores it redirects to: https anywhere, plain http only to
/// this machine (a hub mirror or a test hub on loopback), never https down to http.
bool urlAllowed(const std::string& from, const std::string& to) {
    if (!isRedirectAllowed(from, to)) return false;
    const std::string scheme = lowered(to.substr(0, to.find(':')));
    return scheme == "https" || isLoopbackHost(httpURLHost(to));
}

/// What the hub says about a file before it is fetched.
struct Announcement {
    // `ask` returns an `Announcement` only after all four fields passed its checks, so `fetch` can
    // build paths from `commit` and `sha256` directly.
    std::string commit;
    // Lower-case hex. It serves as the blob's file name and is compared with computed digests as
    // text, so the case has to be uniform.
    std::string sha256;
    // 0 means that no usable size was announced; `ask` turns that into a failure.
    std::uint64_t size = 0;
    std::string downloadURL;
};

// `otherwise` is the failure to report when the cache has no copy, so the caller learns why the
// hub was not used. The copy is returned without being hashed.
HubFetchResult useCachedCopy(const fs::path& root, const HubFile& file, HubFetchFailure otherwise) {
    if (auto cached = ModelHubDownload::cachedFile(root, file)) return *cached;
    return otherwise;
}

/// Holds the fetch lock of one blob for as long as it lives.
class BlobLock final {
public:
    BlobLock() = default;
    // Not copyable, because two objects holding one descriptor would both close it and the first
    // to go would release the lock early.
    BlobLock(const BlobLock&) = delete;
    BlobLock& operator=(const BlobLock&) = delete;
    ~BlobLock() {
        if (fd >= 0) ::close(fd);  // closing releases the lock
    }

    /// Waits for the lock (another process may be fetching the same file), giving up when
    /// cancelled. false with the cause in `why`.
    bool acquire(const fs::path& path, const HttpCancellation* cancellation, std::string& why) {
        // `O_NOFOLLOW` makes the open fail on a link, and `O_NONBLOCK` keeps it from hanging on a
        // pipe put at that name. `O_CLOEXEC` keeps a child program from inheriting the descriptor,
        // which would hold the lock beyond this object's life.
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            why = fmt::format("cannot open the lock {}", path.string());
            return false;
        }
        for (;;) {
            // Tries without blocking and sleeps between tries, so a cancellation is noticed after
            // roughly 200 ms instead of when the other holder finishes.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                why = fmt::format("cannot lock {}: {}", path.string(), std::strerror(errno));
                return false;
            }
            if (cancellation && cancellation->isCancelled()) {
                // `fetch` compares `why` with this exact word to tell a cancellation from an I/O
                // failure; change both together.
                why = "cancelled";
                return false;
            }
            // Another process fetches this very file; its end is what we wait for.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

private:
    // -1 until `acquire` opens the file. After a failed `acquire` it may still hold an open
    // descriptor, which the destructor closes.
    int fd = -1;
};

std::variant<Announcement, HubFetchFailure> ask(const HttpClient& client, const std::string& url,
                                                const HubFetchOptions& options) {
    HttpRequest head;
    head.method = "HEAD";
    head.url = url;
    // Redirects are not followed because the commit and the linked file's digest and size are read
    // from the hub's own reply, not from the store it points to.
    head.followRedirects = false;
    head.timeoutSec = options.stallTimeoutSec;
    const HttpResult result = client.perform(head, options.cancellation);
    if (!result.response) {
        if (result.error == HttpTransportError::cancelled) return failure(HubFetchError::cancelled, "cancelled");
        // `unreachable` is the one kind for which `fetch` falls back to the cache. Any HTTP
        // answer, even an error status, gives another kind and ends the fetch although a copy may
        // be present.
        return failure(HubFetchError::unreachable,
                       fmt::format("the model hub {} cannot be reached ({})", httpURLHost(url), result.errorDescription));
    }
    const HttpResponse& reply = *result.response;
    if (reply.status == 404 || reply.status == 401) {
        return failure(HubFetchError::notFound, fmt::format("the model hub has no file at {} (HTTP {})", url, reply.status));
    }
    // A redirect is a good answer here, so the test for a 2xx status applies only to replies
    // without one.
    const bool redirect = !reply.redirectURL.empty();
    if (!redirect && (reply.status < 200 || reply.status > 299)) {
        return failure(HubFetchError::refused, fmt::format("the model hub answered HTTP {} for {}", reply.status, url));
    }
    Announcement said;
    said.commit = reply.header("x-repo-commit");
    // The linked tag describes the file behind a redirect, so it goes before the plain `etag`. A
    // tag that is no SHA-256 digest, such as a 40-digit one, ends as `noChecksum` below.
    said.sha256 = lowered(unquoted(reply.header("x-linked-etag")));
    if (said.sha256.empty()) said.sha256 = lowered(unquoted(reply.header("etag")));
    // On a redirect, `content-length` would measure the redirect reply itself, so the linked size
    // is preferred when it is given.
    const std::string size = reply.header("x-linked-size").empty() ? reply.header("content-length")
                                                                     : reply.header("x-linked-size");
    said.size = parseSize(size).value_or(0);
    said.downloadURL = redirect ? reply.redirectURL : url;
    if (redirect && !urlAllowed(url, said.downloadURL)) {
        return failure(HubFetchError::refused,
                       fmt::format("the model hub sent the download on to {}, which is refused (https only)",
                                   httpURLHost(said.downloadURL)));
    }
    if (!Sha256::isHexDigest(said.sha256)) {
        return failure(HubFetchError::noChecksum, fmt::format("the model hub announced no SHA-256 for {}", url));
    }
    if (!isCommit(said.commit)) {
        return failure(HubFetchError::refused, fmt::format("the model hub named no commit for {}", url));
    }
    if (said.size == 0) return failure(HubFetchError::refused, fmt::format("the model hub announced no size for {}", url));
    // Refused before any byte is fetched. As `transfer` never writes past the announced size, this
    // cap bounds the part file too.
    if (said.size > options.maxFileBytes) {
        return failure(HubFetchError::tooLarge,
                       fmt::format("the model hub announced {} for {}, more than the {} accepted", megabytes(said.size),
                                   url, megabytes(options.maxFileBytes)));
    }
    return said;
}

/// Appends the rest of the file to `part` (resuming what is there). nullopt once the part holds
/// as many bytes as announced.
std::optional<HubFetchFailure> transfer(const HttpClient& client, const Announcement& said, const fs::path& part,
                                        const HubFetchOptions& options) {
    std::uint64_t have = ourFileSize(part).value_or(0);
    // A part longer than the announced file cannot be the start of it, so it is dropped and the
    // download begins at 0.
    if (have > said.size) {
        ::unlink(part.c_str());
        have = 0;
    }
    // A connection that drops after it brought bytes is asked again for the rest at once (a
    // range request); one that brings nothing ends the fetch, and the next load resumes it.
    constexpr int kAttempts = 4;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // A part that is already complete, left by an earlier run or by a connection that dropped
        // after the last byte, needs no request. Its content is judged by the hash in `fetch`.
        if (have == said.size) return std::nullopt;
        // There is no `O_TRUNC`, since the bytes already in the part are what a resume builds on.
        // The file is opened anew for each attempt, and its type and owner are checked on the open
        // descriptor, not on the path.
        const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            if (fd >= 0) ::close(fd);
            return failure(HubFetchError::io, fmt::format("cannot write {}", part.string()));
        }
        HttpRequest get;
        get.url = said.downloadURL;
        get.timeoutSec = options.stallTimeoutSec;
        get.allowRedirect = [from = said.downloadURL](const std::string& to) { return urlAllowed(from, to); };
        // Offsets count from 0, so with 400 bytes present "bytes=400-" asks for everything from
        // the 401st byte on.
        if (have > 0) get.headers.emplace_back("Range", fmt::format("bytes={}-", have));
        // `have` stays at the length the attempt began with, while `written` moves with the sink.
        // Comparing the two later shows whether this connection brought anything.
        std::uint64_t written = have;
        bool writeFailed = false;
        bool oversize = false;
        bool started = false;
        std::uint64_t reported = 0;
        get.bodySink = [&](int status, const char* data, std::size_t size) {
            if (!started) {
                started = true;
                // A server that ignores the range sends the whole file: the part starts again.
                if (status == 200 && written > 0) {
                    // `ftruncate` leaves the file offset where it was, so the seek back to 0 is
                    // needed as well; otherwise the new bytes would land after a hole.
                    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
                        writeFailed = true;
                        return false;
                    }
                    written = 0;
                }
            }
            // Tested before writing, so the part never grows past the announced size. With 100
            // announced and 90 written, a block of 20 is refused whole.
            if (written + size > said.size) {
                oversize = true;
                return false;
            }
            if (!FileSystem::writeAll(fd, std::string_view(data, size))) {
                writeFailed = true;
                return false;
            }
            written += size;
            // About every megabyte or half a percent, whichever is larger.
            const std::uint64_t step = std::max<std::uint64_t>(1u << 20, said.size / 200);
            if (options.progress && (written - reported >= step || written == said.size)) {
                reported = written;
                options.progress(written, said.size);
            }
            // Cancellation is looked at after the block was written, so these bytes stay in the
            // part for a later resume.
            return !(options.cancellation && options.cancellation->isCancelled());
        };
        const bool resumed = have > 0;
        if (resumed) ::lseek(fd, static_cast<off_t>(have), SEEK_SET);
        const HttpResult result = client.perform(get, options.cancellation);
        const bool closed = ::close(fd) == 0;
        // The sink's own flags are examined before the transport result: when the sink stopped the
        // transfer, they hold the real cause and the result shows only its consequence.
        if (oversize) {
            ::unlink(part.c_str());
            return failure(HubFetchError::tooLarge,
                           fmt::format("the server sent more than the {} announced for {}", megabytes(said.size),
                                       httpURLHost(said.downloadURL)));
        }
        if (writeFailed || !closed) {
            return failure(HubFetchError::io, fmt::format("cannot write {}: {}", part.string(), std::strerror(errno)));
        }
        if (!result.response) {
            if (result.error == HttpTransportError::cancelled) return failure(HubFetchError::cancelled, "cancelled");
            if (result.error == HttpTransportError::redirectRefused) {
                return failure(HubFetchError::refused, fmt::format("the download was sent on to a refused URL ({})",
                                                                   result.errorDescription));
            }
            // Retries only if the part grew beyond `have` and an attempt is left. A drop at 300 of
            // 1000 bytes after starting from 0 asks again from 300; a drop on the fourth attempt
            // ends as `cut` and the part is kept.
            if (written > have && attempt + 1 < kAttempts) {
                log(fmt::format("model hub: the download of {} stopped at {} of {} ({}); asking for the rest",
                                httpURLHost(said.downloadURL), megabytes(written), megabytes(said.size),
                                result.errorDescription));
                have = written;
                continue;
            }
            return failure(HubFetchError::cut, fmt::format("the download of {} stopped at {} of {} ({})",
                                                           httpURLHost(said.downloadURL), megabytes(written),
                                                           megabytes(said.size), result.errorDescription));
        }
        const int status = result.response->status;
        // Counts as a failed resume only if a range was sent. A 416 to a request for the whole
        // file falls through to `refused`.
        if (status == 416 && resumed) {
            // The server will not resume from there: start the part again.
            ::unlink(part.c_str());
            have = 0;
            continue;
        }
        if (status == 404) {
            return failure(HubFetchError::notFound, fmt::format("the download of {} gave HTTP 404", said.downloadURL));
        }
        if (status < 200 || status > 299) {
            return failure(HubFetchError::refused,
                           fmt::format("the download of {} gave HTTP {}", httpURLHost(said.downloadURL), status));
        }
        // The reply ended normally but brought too few bytes. The part is kept, so the next fetch
        // can continue from it.
        if (written != said.size) {
            return failure(HubFetchError::cut, fmt::format("the download of {} ended at {} of {}",
                                                           httpURLHost(said.downloadURL), megabytes(written),
                                                           megabytes(said.size)));
        }
        return std::nullopt;
    }
    // Reached when the last attempt was a resume answered with 416, which leaves no attempt for
    // the restart from 0.
    return failure(HubFetchError::refused, "the server would not send the file from its start");
}

}  // namespace

HubPlace HubPlace::fromEnvironment() {
    HubPlace place;
    place.cacheRoot = ModelHubCache::hubRoot();
    if (const char* endpoint = std::getenv("HF_ENDPOINT"); endpoint && *endpoint) {
        place.endpoint = endpoint;
        while (!place.endpoint.empty() && place.endpoint.back() == '/') place.endpoint.pop_back();
    }
    if (const char* offline = std::getenv("HF_HUB_OFFLINE"); offline) {
        const std::string value = lowered(offline);
        // Compared without regard to case, so "TRUE" works. Any other value, such as "0" or an
        // empty one, leaves the hub in use.
        place.offline = value == "1" || value == "true" || value == "yes" || value == "on";
    }
    return place;
}

std::optional<fs::path> ModelHubDownload::cachedFile(const fs::path& cacheRoot, const HubFile& file) {
    const auto name = ModelHubCache::repoFolderName(file.repo);
    if (!name || !isPlainName(file.filename) || !isPlainName(file.revision)) return std::nullopt;
    const fs::path folder = cacheRoot / *name;
    if (!isOurFolder(folder)) return std::nullopt;
    // Commits to try, in order of preference: the one the ref records comes first, then the other
    // snapshot folders in whatever order the directory lists them.
    std::vector<std::string> commits;
    if (auto ref = FileSystem::readFile(folder / "refs" / file.revision, nullptr, 256)) {
        std::string commit = *ref;
        while (!commit.empty() && std::isspace(static_cast<unsigned char>(commit.back()))) commit.pop_back();
        // The ref's text becomes a path component below, so it passes the same name check as the
        // caller's names. Trailing white space was removed first, since a final newline would name
        // a folder that does not exist.
        if (isPlainName(commit)) commits.push_back(commit);
    }
    std::error_code error;
    // The error code is tested on every step, so a missing or unreadable `snapshots` folder just
    // ends the listing and leaves the commit from the ref, if there was one.
    for (fs::directory_iterator it(folder / "snapshots", error), end; !error && it != end; it.increment(error)) {
        const std::string commit = it->path().filename().string();
        if (std::find(commits.begin(), commits.end(), commit) == commits.end()) commits.push_back(commit);
    }
    for (const std::string& commit : commits) {
        const fs::path snapshot = folder / "snapshots" / commit / file.filename;
        struct stat info {};
        if (::lstat(snapshot.c_str(), &info) != 0) continue;
        // A snapshot may be a plain file instead of a link; it counts when it is ours, and
        // otherwise the next commit is tried.
        if (S_ISREG(info.st_mode)) {
            if (ourFileSize(snapshot)) return snapshot;
            continue;
        }
        if (!S_ISLNK(info.st_mode)) continue;
        // The link must stay inside the repository's blobs and end at a file of ours.
        std::error_code readError;
        const fs::path target = fs::read_symlink(snapshot, readError);
        if (readError) continue;
        // The target is resolved as text. From `snapshots/<commit>`, "../../blobs/<sha256>" comes
        // out as `<folder>/blobs/<sha256>`, whose parent must be exactly this repository's
        // `blobs`; a target such as "../../../other/blobs/x" is passed over.
        const fs::path blob = (snapshot.parent_path() / target).lexically_normal();
        if (blob.parent_path() != (folder / "blobs").lexically_normal()) continue;
        // The size is checked on the blob, so a link to a missing blob, or to one that is itself a
        // link, does not count. The snapshot path is returned because it carries the file's real
        // name and extension.
        if (ourFileSize(blob)) return snapshot;
    }
    return std::nullopt;
}

// Reads the digest from the blob's name and hashes nothing, so the caller has to compare it with
// the bytes. A link is resolved one step, as text, which suits the snapshot paths `fetch` returns.
std::optional<std::string> ModelHubDownload::announcedDigest(const fs::path& path) {
    fs::path blob = path;
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) return std::nullopt;
        blob = (path.parent_path() / target).lexically_normal();
    }
    if (blob.parent_path().filename() != "blobs") return std::nullopt;
    const std::string name = blob.filename().string();
    if (!Sha256::isHexDigest(name)) return std::nullopt;
    return lowered(name);
}

HubFetchResult ModelHubDownload::fetch(const HubPlace& place, const HubFile& file, const HubFetchOptions& options) {
    const auto name = ModelHubCache::repoFolderName(file.repo);
    if (!name || !isPlainName(file.filename) || !isPlainName(file.revision)) {
        return failure(HubFetchError::badName, fmt::format("not a model-hub file: {} {}", file.repo, file.filename));
    }
    if (place.offline) {
        // No request is made on this path, so the copy cannot be compared with what the hub would
        // announce now.
        return useCachedCopy(place.cacheRoot, file,
                             failure(HubFetchError::offlineNoCopy,
                                     fmt::format("offline (HF_HUB_OFFLINE), and {} holds no {}",
                                                 (place.cacheRoot / *name).string(), file.filename)));
    }
    const HttpClient client(HttpClientOptions{options.stallTimeoutSec, 0.0, 1 << 20});
    const std::string url = fmt::format("{}/{}/resolve/{}/{}", place.endpoint, file.repo, file.revision, file.filename);
    auto asked = ask(client, url, options);
    if (auto* refused = std::get_if<HubFetchFailure>(&asked)) {
        // Without an answer the copy in the cache is as good as it gets.
        if (refused->kind == HubFetchError::unreachable) return useCachedCopy(place.cacheRoot, file, *refused);
        return *refused;
    }
    const Announcement said = std::get<Announcement>(std::move(asked));

    const fs::path folder = place.cacheRoot / *name;
    const fs::path blobs = folder / "blobs";
    const fs::path snapshotFolder = folder / "snapshots" / said.commit;
    const fs::path locks = place.cacheRoot / ".locks" / *name;
    std::string why;
    // The folders are made before the lock is taken, because the lock file lives in one of them
    // and the free-space query needs `blobs` to exist.
    if (!makeOurFolder(blobs, why) || !makeOurFolder(snapshotFolder, why) || !makeOurFolder(folder / "refs", why) ||
        !makeOurFolder(locks, why)) {
        return failure(HubFetchError::io, why);
    }
    // Blobs are named by content, so two revisions with the same bytes share one blob, one part
    // and one lock.
    const fs::path blob = blobs / said.sha256;
    const fs::path part = blobs / (said.sha256 + ".incomplete");

    // Lives until `fetch` returns, so the check of an existing blob, the download, the rename, the
    // link and the ref all happen under the lock. The part file relies on this: two writers would
    // mix their bytes.
    BlobLock lock;
    if (!lock.acquire(locks / (said.sha256 + ".lock"), options.cancellation.get(), why)) {
        if (why == "cancelled") return failure(HubFetchError::cancelled, why);
        return failure(HubFetchError::io, why);
    }
    // Another process may have fetched it while we waited for the lock; an earlier copy is
    // used only when its bytes are the ones announced.
    if (ourFileSize(blob) == said.size) {
        if (Sha256::ofFile(blob) != said.sha256) ::unlink(blob.c_str());
    } else if (fs::exists(blob)) {
        ::unlink(blob.c_str());
    }
    // Asked again because the steps above may have removed the blob. When a good one remains, the
    // download is skipped and only the link and the ref are renewed.
    if (!ourFileSize(blob)) {
        // Capped at the announced size so that the unsigned subtraction below cannot wrap when the
        // part is too long.
        const std::uint64_t have = std::min(ourFileSize(part).value_or(0), said.size);
        const std::uint64_t needed = said.size - have;
        const auto free = options.freeBytes ? options.freeBytes(blobs) : freeBytesOf(blobs);
        // Only the missing bytes need room: a 1000 MB file with 400 MB in the part needs 600 MB
        // plus `spareBytes`. When the free space cannot be found out, the check is skipped.
        if (free && *free < needed + options.spareBytes) {
            return failure(HubFetchError::noRoom,
                           fmt::format("{} needs {} free for {}, and only {} is free", blobs.string(),
                                       megabytes(needed + options.spareBytes), file.filename, megabytes(*free)));
        }
        if (auto stopped = transfer(client, said, part, options)) return *stopped;
        // Hashes the whole part, including bytes kept from earlier runs. A mismatching part must
        // go, or the next fetch would find it complete and fail here again.
        if (Sha256::ofFile(part) != said.sha256) {
            ::unlink(part.c_str());
            return failure(HubFetchError::checksumMismatch,
                           fmt::format("{} from the model hub does not match its SHA-256 {}: removed", file.filename,
                                       said.sha256));
        }
        // Both names are in `blobs`, thus on one file system, and the rename puts the finished
        // file in place in one step.
        if (::rename(part.c_str(), blob.c_str()) != 0) {
            return failure(HubFetchError::io, fmt::format("cannot move {} into place: {}", part.string(), std::strerror(errno)));
        }
    }
    const fs::path snapshot = snapshotFolder / file.filename;
    // The target is relative to the snapshot's folder, so the links still hold if the whole cache
    // is moved. The blob exists by now, so the link does not dangle.
    if (!placeLink(snapshot, fs::path("..") / ".." / "blobs" / said.sha256, why)) return failure(HubFetchError::io, why);
    std::string error;
    // Written after the link, so a reader that follows the ref to this commit finds the file
    // there. `cachedFile` tries this commit first next time.
    if (!FileSystem::atomicWrite(folder / "refs" / file.revision, said.commit, 0644, &error)) {
        return failure(HubFetchError::io, fmt::format("cannot record the revision: {}", error));
    }
    return snapshot;
}

}  // namespace qor::platform
