/*
 * Checks how long an audio source counts as playing, and how a WAV file's length is read from its
 * bytes. The source tests share a fixture that hands out sources on one clip, and measure time by
 * stepping a test world frame by frame. The WAV tests build files chunk by chunk in a temporary
 * folder, then read them back with ReadWavLength, expecting either a length in seconds or an
 * exception that names the file and the reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/test_world.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

// Asks before each step, so a source that is already silent gives 0. A result of -1 means it was
// still playing at the limit; the default of 2000 frames is about 22 seconds, far beyond the
// longest finite case of 182 frames.
int FramesPlaying(TestWorld& world, const AudioSource& source, int limit = 2000) {
    for (int frames = 0; frames <= limit; ++frames) {
        if (!source.IsPlaying())
            return frames;
        world.RunFrames(1);
    }
    return -1;
}

class AudioSourceTest : public ::testing::Test {
protected:
    // Every source made here points at the same clip, so a later call also changes the length seen
    // by earlier sources.
    AudioSource& Source(float length) {
        clip.Length = length;
        auto& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
        source.Clip = &clip;
        return source;
    }
    TestWorld world;  // 91 frames a second
    AudioClip clip;
};

TEST_F(AudioSourceTest, ASoundLastsItsLengthOverPitchInScaledTime) {
    struct Case {
        const char* name;
        float length, pitch, timeScale;
        bool loop;
        int frames;
    };
    // Frames expected are length / (|pitch| * timeScale) * 91. Half pitch gives 1 / 0.5 = 2
    // seconds, or 182 frames; pitch -1 counts by its size alone, so 91. A count of -1 marks sounds
    // that never end by themselves.
    const Case cases[] = {
        {"two seconds", 2, 1, 1, false, 182},
        {"double pitch halves it", 2, 2, 1, false, 91},
        {"half pitch doubles it", 1, 0.5f, 1, false, 182},
        {"played backwards, as long", 1, -1, 1, false, 91},
        {"slow motion stretches it", 1, 1, 0.5f, false, 182},
        {"pitch zero holds", 1, 0, 1, false, -1},
        {"looping goes on", 0.5f, 1, 1, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(c.timeScale);
        AudioSource& source = Source(c.length);
        source.SetPitch(c.pitch);
        source.Loop = c.loop;
        // Time passes before Play, so the count is right only if it starts at Play and not when
        // the source was made.
        world.RunFrames(2);
        source.Play();
        EXPECT_EQ(FramesPlaying(world, source), c.frames);
        // Needed for the held and looping cases, which are still playing after the count.
        source.Stop();
        EXPECT_FALSE(source.IsPlaying());
    }
}

TEST_F(AudioSourceTest, PositionInTheClipWrapsWhenLooping) {
    AudioSource& source = Source(1);
    source.Loop = true;
    source.SetPitch(1.5f);
    source.Play();
    world.RunFrames(91);  // a second at one and a half speed: 1.5 s of clip
    EXPECT_NEAR(source.Time(), 0.5, 1e-6);
    // No frame runs between this and the checks, so the answer must follow the new Loop value at
    // once: 1.5 s is past the end of a 1 s clip.
    source.Loop = false;
    EXPECT_FALSE(source.IsPlaying()) << "no longer looping, and past its end";
    EXPECT_EQ(source.Time(), 0);
}

TEST_F(AudioSourceTest, PlayNeedsAClipAndALiveSource) {
    AudioSource& source = Source(1);
    // Volume is clamped to the range 0 to 1.
    source.SetVolume(1.5f);
    EXPECT_EQ(source.Volume(), 1);
    source.SetVolume(-1);
    EXPECT_EQ(source.Volume(), 0);

    LogCapture log;
    source.Clip = nullptr;
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.Clip = &clip;
    source.SetEnabled(false);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(log.Texts().size(), 2u) << "each refusal is logged";

    // Has to be set before enabling, because enabling is what starts the sound.
    source.PlayOnAwake = true;
    source.SetEnabled(true);
    EXPECT_TRUE(source.IsPlaying()) << "PlayOnAwake plays on enable";
    source.GetGameObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying()) << "deactivating stops it";
    source.Clip = nullptr;
    EXPECT_FALSE(source.IsPlaying());
}

// A content folder of its own for WAV files.
class WavFiles : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        folder.Write(name, bytes);
        return dir / name;
    }

    // Lowest byte first, as WAV stores numbers: 8000 is 0x1F40 and becomes 40 1F 00 00.
    static std::string U32(std::uint32_t v) {
        return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                static_cast<char>(v >> 24)};
    }
    static std::string U16(std::uint16_t v) {
        return {static_cast<char>(v), static_cast<char>(v >> 8)};
    }
    // The size field counts the body without its padding: "tag" is stored as size 3, followed by 4
    // bytes.
    static std::string Chunk(const std::string& id, const std::string& body) {
        std::string c = id + U32(static_cast<std::uint32_t>(body.size())) + body;
        if (body.size() % 2)
            c += '\0';  // padded to an even size
        return c;
    }
    static std::string Fmt(std::uint16_t code, std::uint16_t channels, std::uint32_t rate,
                           std::uint16_t bits) {
        // Bytes in one frame across all channels: 2 channels of 16 bits make 4.
        const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
        return Chunk("fmt ", U16(code) + U16(channels) + U32(rate) + U32(rate * block) +
                                 U16(block) + U16(bits));
    }
    static std::string Riff(const std::string& chunks) {
        // The RIFF size leaves out its own 8-byte header but counts the 4 letters of WAVE.
        return "RIFF" + U32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
    }

    siren::testing::TempFolder folder{"siren-wav"};
    // Initialised from folder, so it must stay declared after it.
    const std::filesystem::path dir = folder.Path();
};

TEST_F(WavFiles, LengthComesFromTheHeaderAndDataSize) {
    // 8 kHz stereo 16-bit: 4 bytes a frame; 6000 frames is 0.75 s. A tag chunk of odd size
    // comes first and has to be stepped over with its padding.
    const auto path = Write("Siren.wav", Riff(Fmt(1, 2, 8000, 16) + Chunk("LIST", "tag") +
                                              Chunk("data", std::string(24000, '\0'))));
    EXPECT_DOUBLE_EQ(ReadWavLength(path), 0.75);
    const auto floats = Write(
        "Float.wav", Riff(Fmt(3, 1, 44100, 32) + Chunk("data", std::string(44100 * 4 * 2, '\0'))));
    EXPECT_DOUBLE_EQ(ReadWavLength(floats), 2.0);
}

TEST_F(WavFiles, BrokenFilesAreRefusedSayingWhy) {
    const std::string data = Chunk("data", std::string(400, '\0'));
    // Only sound bytes are lost, while the sizes in the headers still describe the whole file.
    std::string cut = Riff(Fmt(1, 1, 8000, 16) + data);
    cut.resize(cut.size() - 100);
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "not a WAV file: shorter than a RIFF header"},
        {"another format", "OggS" + std::string(40, '\0'), "not a WAV file: no RIFF/WAVE header"},
        {"no format chunk", Riff(data), "sound data comes before the format chunk"},
        {"no data chunk", Riff(Fmt(1, 1, 8000, 16)), "no sound data chunk"},
        {"compressed", Riff(Fmt(85, 1, 8000, 16) + data),
         "compressed WAV (format 85) is not supported"},
        {"zero sample rate", Riff(Fmt(1, 1, 0, 16) + data),
         "the format chunk gives no sample rate or frame size"},
        {"cut short", cut, "cut short: the data chunk promises 400 bytes, the file holds 300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = Write("Bad.wav", c.bytes);
        try {
            ReadWavLength(path);
            ADD_FAILURE() << "read a broken file";
        } catch (const std::runtime_error& e) {
            // Compares the whole message, path included, so any rewording shows up here.
            EXPECT_EQ(e.what(), path.string() + ": " + c.message);
        }
    }
    EXPECT_THROW(ReadWavLength(dir / "Missing.wav"), std::runtime_error);
}

}  // namespace
}  // namespace engine::testing
