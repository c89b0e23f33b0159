#include "nfe/ring_reads.h"

#include <fcntl.h>
#include <liburing.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace quiral::nfe {

struct RingReads::Ring {
    io_uring ring{};
    unsigned files = 0;
    bool made = false;
    Ring() = default;
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;
    ~Ring() {
        if (made) io_uring_queue_exit(&ring);
    }
};

namespace {
// The steps of one file, in the order the ring runs them: each runs even when the one before
// it failed (a hard link), so that the file's slot is always closed.
enum Step : unsigned { Open, Read, End, Close, Steps };
} // namespace

RingReads::RingReads(std::unique_ptr<Ring> ring) : ring_(std::move(ring)) {}
RingReads::~RingReads() = default;

std::unique_ptr<RingReads> RingReads::open(unsigned files) {
    if (files == 0) return nullptr;
    auto ring = std::make_unique<Ring>();
    if (io_uring_queue_init(files * Steps, &ring->ring, 0) != 0) return nullptr;
    ring->made = true;
    ring->files = files;
    // The reads go on from the file's position (the second one finds the end), and the files
    // are opened into slots of the ring, not as descriptors of the process.
    if (!(ring->ring.features & IORING_FEAT_RW_CUR_POS) || io_uring_register_files_sparse(&ring->ring, files) != 0)
        return nullptr;
    return std::unique_ptr<RingReads>(new RingReads(std::move(ring)));
}

bool RingReads::read(int folder, std::span<const char* const> names, char* buffer, std::size_t each,
                     std::span<long> sizes) {
    const auto count = static_cast<unsigned>(std::min<std::size_t>({names.size(), sizes.size(), ring_->files}));
    std::fill(sizes.begin(), sizes.end(), -1L);
    io_uring& ring = ring_->ring;
    struct Outcome {
        int open = -1;
        int read = -1;
        int end = -1;
        char tail[8];
    };
    std::vector<Outcome> outcomes(count);
    for (unsigned k = 0; k < count; ++k) {
        // Not blocking on a pipe or a device that took a file's name.
        io_uring_sqe* sqe = io_uring_get_sqe(&ring);
        io_uring_prep_openat_direct(sqe, folder, names[k], O_RDONLY | O_NONBLOCK, 0, k);
        sqe->flags |= IOSQE_IO_HARDLINK;
        io_uring_sqe_set_data64(sqe, std::uint64_t{k} * Steps + Open);
        sqe = io_uring_get_sqe(&ring);
        io_uring_prep_read(sqe, static_cast<int>(k), buffer + k * each, static_cast<unsigned>(each), -1);
        sqe->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
        io_uring_sqe_set_data64(sqe, std::uint64_t{k} * Steps + Read);
        sqe = io_uring_get_sqe(&ring);
        io_uring_prep_read(sqe, static_cast<int>(k), outcomes[k].tail, sizeof outcomes[k].tail, -1);
        sqe->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
        io_uring_sqe_set_data64(sqe, std::uint64_t{k} * Steps + End);
        sqe = io_uring_get_sqe(&ring);
        io_uring_prep_close_direct(sqe, k);
        io_uring_sqe_set_data64(sqe, std::uint64_t{k} * Steps + Close);
    }
    const unsigned expected = count * Steps;
    int submitted = 0;
    do {
        submitted = io_uring_submit(&ring);
    } while (submitted == -EINTR);
    if (submitted != static_cast<int>(expected)) return false;
    for (unsigned seen = 0; seen < expected; ++seen) {
        io_uring_cqe* cqe = nullptr;
        int waited = 0;
        do {
            waited = io_uring_wait_cqe(&ring, &cqe);
        } while (waited == -EINTR);
        if (waited != 0) return false;
        const std::uint64_t tag = io_uring_cqe_get_data64(cqe);
        const unsigned k = static_cast<unsigned>(tag / Steps);
        if (k < count) {
            switch (tag % Steps) {
            case Open: outcomes[k].open = cqe->res; break;
            case Read: outcomes[k].read = cqe->res; break;
            case End: outcomes[k].end = cqe->res; break;
            default: break;
            }
        }
        io_uring_cqe_seen(&ring, cqe);
    }
    for (unsigned k = 0; k < count; ++k) {
        const Outcome& o = outcomes[k];
        if (o.open >= 0 && o.read > 0 && o.end == 0) sizes[k] = o.read;
    }
    return true;
}

} // namespace quiral::nfe
