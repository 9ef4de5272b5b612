#pragma once

#include <cstddef>

namespace bench {

// Calls of the global operator new (and new[]) so far in this benchmark binary.
std::size_t AllocationCount();

}  // namespace bench
