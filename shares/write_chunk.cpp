#include "shares/write_chunk.h"

#include <algorithm>

namespace quenby {

std::size_t NextChunk(std::size_t sent, std::chrono::nanoseconds took) {
  const double seconds = std::max(std::chrono::duration<double>(took).count(), 1e-6);
  const double carried =
      static_cast<double>(sent) / seconds * std::chrono::duration<double>(kChunkTime).count();
  const double most = static_cast<double>(std::min(4 * std::max(sent, kFirstChunk), kLargestChunk));
  return static_cast<std::size_t>(std::clamp(carried, static_cast<double>(kFirstChunk), most));
}

}  // namespace quenby
