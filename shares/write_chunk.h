// How much of a file the SMB writer hands the library at once: chunks sized to the link, so that
// Ctrl-C ends a file within a fraction of a second on a slow link while a LAN still writes in
// large chunks, which keep its speed.
#pragma once

#include <chrono>
#include <cstddef>

namespace quenby {

inline constexpr std::size_t kFirstChunk = 8 << 10;          // about 1 s at 64 kbit/s
inline constexpr std::size_t kLargestChunk = 1 << 20;        // the BitTorrent client in six
inline constexpr std::chrono::milliseconds kChunkTime{250};  // what one chunk should take

// The chunk after one of `sent` bytes that took `took`: what the link carried in kChunkTime at
// that rate, at most four times the last (a fast first answer says little), between kFirstChunk
// and kLargestChunk.
std::size_t NextChunk(std::size_t sent, std::chrono::nanoseconds took);

}  // namespace quenby
