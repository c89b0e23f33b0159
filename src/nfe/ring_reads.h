#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace quiral::nfe {

// Small files of one folder read several at a time through the kernel's I/O ring: each file is
// opened, read and closed without system calls of its own, which cost more than the reading
// of a file of a few kilobytes. A file counts as read only when it fits in its part of the
// buffer and a second read finds its end; anything else (an error, a larger file, a pipe or a
// device) is left for the caller to read the usual way.
class RingReads {
public:
    // A ring for up to `files` files at a time; nullptr when the system does not give one to
    // this program (an older kernel, a sandbox that forbids it).
    static std::unique_ptr<RingReads> open(unsigned files);
    ~RingReads();
    RingReads(const RingReads&) = delete;
    RingReads& operator=(const RingReads&) = delete;

    // Reads file names[i] of the folder open as `folder` into buffer[i * each, (i + 1) * each):
    // sizes[i] gets the count read, or -1 when the file is left to the caller. False when the
    // ring failed as a whole (then every size is -1 and the ring is not to be used again).
    bool read(int folder, std::span<const char* const> names, char* buffer, std::size_t each, std::span<long> sizes);

private:
    struct Ring;
    explicit RingReads(std::unique_ptr<Ring> ring);
    std::unique_ptr<Ring> ring_;
};

} // namespace quiral::nfe
