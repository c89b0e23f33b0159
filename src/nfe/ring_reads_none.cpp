// Systems without an I/O ring: every file is read the usual way.

#include "nfe/ring_reads.h"

#include <utility>

namespace quiral::nfe {

struct RingReads::Ring {};

RingReads::RingReads(std::unique_ptr<Ring> ring) : ring_(std::move(ring)) {}
RingReads::~RingReads() = default;

std::unique_ptr<RingReads> RingReads::open(unsigned) { return nullptr; }

bool RingReads::read(int, std::span<const char* const>, char*, std::size_t, std::span<long>) { return false; }

} // namespace quiral::nfe
