/*
 * Writes and flushes the bytes, closes the handle even after a failed write, and only then throws;
 * errno is copied after each stage because the next call may overwrite it.
 */
#include "engine/core/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

void WriteOutputFile(const std::filesystem::path& file, std::string_view bytes,
                     std::string_view what) {
    const auto fault = [&](int error) {
        return std::runtime_error("cannot write " + std::string(what) + " " + file.string() + ": " +
                                  std::strerror(error));
    };
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        throw fault(errno);
    errno = 0;
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
    const int writeError = errno;
    // Some file systems (network ones, a full one) report a fault only at the close.
    errno = 0;
    const bool closed = std::fclose(out) == 0;
    const int closeError = errno;
    if (written && closed)
        return;
    // A write fault wins over a later close fault, and a failure that left errno at 0 is reported
    // as EIO.
    const int error = !written ? writeError : closeError;
    throw fault(error != 0 ? error : EIO);
}

}  // namespace engine
