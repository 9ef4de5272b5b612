#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Writes `bytes` to `file`, replacing what it held. Every write and the close are checked, so a
// full disk, a closed pipe or a lost device is an error, not a file cut short in silence:
// throws std::runtime_error "cannot write <what> <file>: <fault>". Nothing is removed on
// failure (the file may be a device or a pipe).
void WriteOutputFile(const std::filesystem::path& file, std::string_view bytes,
                     std::string_view what);

}  // namespace engine
