#pragma once

namespace Platform {

/// Makes the C library map each large block (2 MB and up) on its own and unmap it when freed. Called once
/// at start, before any thread allocates.
void returnLargeBlocksWhenFreed();

/// Hands the free space the C library keeps in its heaps back to the system: for after a
/// burst of many threads' allocations ends, such as a video's playback.
void returnFreedMemory();

} // namespace Platform
