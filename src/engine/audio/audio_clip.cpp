/*
 * Works out how long an uncompressed WAV file plays by walking its RIFF chunks, without reading
 * the sound data itself. One private walk does the checking and throws the bare fault; of the two
 * public functions over it, one returns the seconds and puts the path before the message, the
 * other drops the result and lets the fault through unchanged. The format chunk has to come before
 * the data, because its frame size turns bytes into time.
 */
#include "engine/audio/audio_clip.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace engine {
namespace {

// RIFF numbers are little-endian whatever the machine.
std::uint32_t U32(const unsigned char* p) {
    // Widened before shifting: as a plain int, a top byte of 0x80 or more would overflow when
    // moved up 24 places.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

struct Format {
    std::uint16_t code;
    std::uint32_t sampleRate;
    std::uint16_t blockAlign;
};

// Throws the fault without the file's name.
double WavLength(const std::filesystem::path& path) {
    const auto fail = [](const std::string& what) { return std::runtime_error(what); };
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw fail("cannot open the file");
    in.seekg(0, std::ios::end);
    const auto fileSize = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);

    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        throw fail("not a WAV file: shorter than a RIFF header");
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        throw fail("not a WAV file: no RIFF/WAVE header");

    std::optional<Format> format;
    std::uint64_t at = sizeof header;
    // Offsets are 64-bit, so a chunk size near 4 GiB cannot wrap round and send the walk
    // backwards.
    while (at + 8 <= fileSize) {
        unsigned char chunk[8];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk))
            break;
        const std::uint32_t size = U32(chunk + 4);
        const std::uint64_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // A longer chunk is fine: its first 16 bytes are read and the rest is skipped by the
            // declared size.
            if (size < 16 || body + size > fileSize)
                throw fail("the format chunk is cut short");
            unsigned char f[16];
            in.read(reinterpret_cast<char*>(f), sizeof f);
            format = Format{U16(f), U32(f + 4), U16(f + 12)};
            // 1 integer PCM, 3 float samples, 0xFFFE either, with channel layout.
            if (format->code != 1 && format->code != 3 && format->code != 0xFFFE)
                throw fail("compressed WAV (format " + std::to_string(format->code) +
                           ") is not supported");
            // Both are divisors in the length calculation.
            if (format->sampleRate == 0 || format->blockAlign == 0)
                throw fail("the format chunk gives no sample rate or frame size");
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format)
                throw fail("sound data comes before the format chunk");
            if (body + size > fileSize)
                throw fail("cut short: the data chunk promises " + std::to_string(size) +
                           " bytes, the file holds " + std::to_string(fileSize - body));
            // Whole frames only: 176402 bytes at 4 bytes a frame give 44100 frames, 1 second at
            // 44100 Hz.
            const std::uint64_t frames = size / format->blockAlign;
            return static_cast<double>(frames) / format->sampleRate;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1u);
    }
    throw fail(format ? "no sound data chunk" : "no format chunk");
}

}  // namespace

double ReadWavLength(const std::filesystem::path& path) {
    try {
        return WavLength(path);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path.string() + ": " + e.what());
    }
}

void CheckWavFile(const std::filesystem::path& file) {
    WavLength(file);
}

}  // namespace engine
