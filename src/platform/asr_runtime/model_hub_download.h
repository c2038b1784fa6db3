#pragma once

#include "platform/http/http_client.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace qor::platform {

/// One file of a model-hub repository.
struct HubFile {
    std::string repo;      // "ggerganov/whisper.cpp"
    std::string filename;  // "ggml-large-v3-turbo-q5_0.bin"; a plain name, never a path
    std::string revision = "main";
};

/// Where the hub and its cache are: the cache root (`ModelHubCache::hubRoot`), the hub's
/// address (`$HF_ENDPOINT`, else the public hub) and whether the hub may be asked at all
/// (`$HF_HUB_OFFLINE` set to 1, "true", "yes" or "on" forbids it).
struct HubPlace {
    std::filesystem::path cacheRoot;
    std::string endpoint = "https://huggingface.co";
    bool offline = false;

    /// The place this process's environment names.
    static HubPlace fromEnvironment();
};

enum class HubFetchError {
    badName,          // a repository or file name that would leave the cache
    offlineNoCopy,    // offline, and the cache holds no copy
    unreachable,      // no answer from the hub (and no copy in the cache)
    notFound,         // the hub has no such file (404)
    refused,          // another status the hub answered with, or a redirect the URL rules refuse
    noChecksum,       // the hub announced no SHA-256 for the file: nothing to check it against
    checksumMismatch, // the bytes received are not the file announced (removed)
    tooLarge,         // the server sent more than the file it announced, or a file past the cap
    cut,              // the transfer ended early or stalled (the part stays for a resumed fetch)
    noRoom,           // the disk lacks the room the file needs
    cancelled,        // the caller gave up (a newer engine load)
    io,               // the cache could not be written, or is not ours
};

struct HubFetchFailure {
    HubFetchError kind = HubFetchError::io;
    std::string description;  // one line for the log and the menu's status, in English
};

/// What a fetch reports while it works: bytes so far and in all (0 when unknown).
using HubProgress = std::function<void(std::uint64_t received, std::uint64_t total)>;

struct HubFetchOptions {
    HubProgress progress;
    std::shared_ptr<HttpCancellation> cancellation;
    /// A pause in the transfer longer than this ends it (`cut`).
    double stallTimeoutSec = 30.0;
    /// The largest file accepted from the hub.
    std::uint64_t maxFileBytes = 8ull << 30;
    /// Free bytes kept on the disk beyond the file itself.
    std::uint64_t spareBytes = 64ull << 20;
    /// Free bytes of the file system holding a folder; the real one when empty (tests set it).
    std::function<std::optional<std::uint64_t>(const std::filesystem::path& folder)> freeBytes;
};

using HubFetchResult = std::variant<std::filesystem::path, HubFetchFailure>;

/// Fetches files of the model hub into its cache, in the hub's own layout, which other hub
/// clients on the machine read and write too:
///   <root>/models--<org>--<name>/blobs/<sha256>             the file's bytes
///   <root>/models--<org>--<name>/snapshots/<commit>/<file>  a relative link to the blob
///   <root>/models--<org>--<name>/refs/<revision>            the commit the revision named
///   <root>/.locks/models--<org>--<name>/<sha256>.lock       held while the blob is fetched
/// A file is fetched to "<sha256>.incomplete", resumed from there with a range request, checked
/// against the SHA-256 the hub announces, then renamed into place; two processes never fetch the
/// same blob at once. Nothing is logged here: every failure comes back with its one line.
/// Queue: any; `fetch` blocks the calling thread (a global queue) until done.
namespace ModelHubDownload {

/// The file in the cache (the snapshot of `file.revision`'s recorded commit, else of any
/// commit), nullopt when absent. Only a regular file of our own user inside the repository's
/// folder counts; the link is followed no further.
std::optional<std::filesystem::path> cachedFile(const std::filesystem::path& cacheRoot, const HubFile& file);

/// The file's path in the cache: from the hub when it can be asked (a copy in the cache that
/// the hub's checksum matches is used as it is), else the cached copy. With the hub unreachable
/// a cached copy is used too.
HubFetchResult fetch(const HubPlace& place, const HubFile& file, const HubFetchOptions& options = {});

/// The blob's expected SHA-256 when `path` lies in a hub cache's blobs folder (or is a snapshot
/// link to one), nullopt otherwise.
std::optional<std::string> announcedDigest(const std::filesystem::path& path);

}  // namespace ModelHubDownload

}  // namespace qor::platform
