#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace siren::testing {

// The commits a store file holds in its write-ahead log ("<file>-wal"), counted from the
// log's frames: the last frame of a commit carries the database size, the others 0. Frames
// whose salt differs from the log header's are left over from before the log was restarted.
// A test compares the count before and after an action to see how many commits it made.
inline int CommitsInLog(const std::filesystem::path& file) {
    std::ifstream log(file.string() + "-wal", std::ios::binary);
    std::array<unsigned char, 32> header{};
    if (!log.read(reinterpret_cast<char*>(header.data()), header.size()))
        return 0;
    auto u32 = [](const unsigned char* p) {
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
               (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
    };
    const std::uint32_t pageSize = u32(&header[8]) == 1 ? 65536 : u32(&header[8]);
    std::vector<char> page(pageSize);
    std::array<unsigned char, 24> frame{};
    int commits = 0;
    while (log.read(reinterpret_cast<char*>(frame.data()), frame.size()) &&
           log.read(page.data(), static_cast<std::streamsize>(page.size()))) {
        if (std::memcmp(&frame[8], &header[16], 8) != 0)
            break;
        if (u32(&frame[4]) != 0)
            ++commits;
    }
    return commits;
}

}  // namespace siren::testing
