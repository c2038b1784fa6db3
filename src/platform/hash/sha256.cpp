/*
 * Computes SHA-256 digests of byte streams and whole files, and handles their hexadecimal text.
 * Input of any length is cut into 64-byte blocks; a partial block waits in `buffer` until later
 * input fills it, and each full block is folded into `state`. Finishing sends the padding through
 * the same update path, so the last block needs no code of its own. The file reader feeds one hash
 * object piece by piece, so memory use does not grow with file size.
 */
#include "platform/hash/sha256.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

namespace qor::platform {

namespace {

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// `n` must stay within 1 to 31, since a shift by 32 is undefined; the calls here use 2 to 25.
constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

Sha256::Sha256()
    : state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

// Only arithmetic on its own fixed-size arrays: without the sanitizers' checks the sanitizer
// builds hash a test's model files in seconds rather than minutes.
__attribute__((no_sanitize("address", "undefined"))) void Sha256::block(const std::uint8_t* data) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
        // Words are read big-endian whatever the host's byte order: bytes 61 62 63 80 (hex) become
        // 0x61626380.
        w[i] = (std::uint32_t(data[4 * i]) << 24) | (std::uint32_t(data[4 * i + 1]) << 16) |
               (std::uint32_t(data[4 * i + 2]) << 8) | std::uint32_t(data[4 * i + 3]);
    }
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        // Unsigned addition wraps modulo 2^32, which the algorithm relies on here and in the
        // rounds.
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        const std::uint32_t choose = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choose + kRound[i] + w[i];
        const std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        // Shifted from `h` upwards so that each variable takes its neighbour's old value; `e` must
        // read `d` before `d` is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding to the old state, not replacing it, chains each block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

void Sha256::update(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    totalBytes += size;
    // Between calls `buffered` stays below 64. With 60 bytes waiting and 100 arriving, 4 complete
    // the block, 64 are hashed straight from the input and 32 are left waiting.
    if (buffered > 0) {
        const std::size_t take = std::min(size, buffer.size() - buffered);
        std::memcpy(buffer.data() + buffered, bytes, take);
        buffered += take;
        bytes += take;
        size -= take;
        // Without this return the final copy would reset `buffered` to 0 and lose the partial
        // block.
        if (buffered < buffer.size()) return;
        block(buffer.data());
        buffered = 0;
    }
    while (size >= 64) {
        block(bytes);
        bytes += 64;
        size -= 64;
    }
    std::memcpy(buffer.data(), bytes, size);
    buffered = size;
}

std::string Sha256::finishHex() {
    // Taken before padding, because `update` counts the padding bytes too.
    const std::uint64_t bits = totalBytes * 8;
    const std::uint8_t one = 0x80;
    update(&one, 1);
    const std::uint8_t zero = 0;
    while (buffered != 56) update(&zero, 1);
    std::uint8_t length[8];
    // Big-endian bit count: for a 3-byte message only the last byte is set, to 24. These 8 bytes
    // fill positions 56 to 63, so `update` hashes the final block at once.
    for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    update(length, 8);
    std::string digest;
    for (std::uint32_t word : state) {
        for (int shift = 24; shift >= 0; shift -= 8) digest.push_back(static_cast<char>((word >> shift) & 0xff));
    }
    return hexOf(digest);
}

std::string Sha256::hexOf(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Unsigned, so that bytes from 0x80 up cannot give a negative index; 0xa3 gives "a3".
    for (unsigned char c : bytes) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 15]);
    }
    return hex;
}

std::optional<std::string> Sha256::ofFile(const std::filesystem::path& path, const bool* stop) {
    // O_NOFOLLOW refuses a symbolic link as the last path component; O_NONBLOCK keeps a FIFO
    // without a writer from blocking the open before the type check below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    Sha256 hash;
    std::vector<char> chunk(1 << 20);
    for (;;) {
        if (stop && *stop) {
            ::close(fd);
            return std::nullopt;
        }
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0) {
            // An interrupted read is retried, passing the `stop` check again.
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        hash.update(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return hash.finishHex();
}

bool Sha256::isHexDigest(std::string_view text) {
    if (text.size() != 64) return false;
    // Upper case passes here while `finishHex` yields lower case, so comparing the two needs case
    // folding.
    for (unsigned char c : text) {
        if (!std::isxdigit(c)) return false;
    }
    return true;
}

}  // namespace qor::platform
