/*
 * Turns WAV or Ogg Vorbis bytes into an AudioClip that keeps those bytes and knows its rate,
 * channels and length. Load finds a file by name and FromSamples builds a WAV in memory; both hand
 * over to FromMemory, which returns a clip only if Decode succeeds. Failures come back as null
 * with a reason in error, except that FromSamples logs the reason itself. Scene fields reach Load
 * through FieldTraits.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wtype-limits"
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>
#undef L
#undef C
#undef R
#pragma GCC diagnostic pop

namespace pg {

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    // In one read: the start-up reads every sound, and byte by byte costs a call per byte.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    // file_size reports failure as the largest possible value, so ec must be checked before the
    // size reaches resize.
    if (ec || !in) return false;
    out.resize(static_cast<size_t>(size));
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size)));
}

// Drops the folders and only the last extension: "sounds/door.open.wav" gives "door.open".
std::string StemOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// Low byte first whatever the host's byte order: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& assetsRoot, const std::string& name,
                                           std::string& error) {
    std::vector<std::string> candidates;
    // A name with a slash is used as written, extension included. A bare name gets two tries, and
    // the WAV wins when both files exist.
    if (name.find('/') != std::string::npos) {
        candidates.push_back(name);
    } else {
        candidates.push_back("sounds/" + name + ".wav");
        candidates.push_back("sounds/" + name + ".ogg");
    }
    for (const auto& path : candidates) {
        if (!SceneLoader::IsSafeAssetPath(path)) {
            error = "\"" + name + "\" is not a path inside the assets folder";
            return nullptr;
        }
        std::vector<uint8_t> bytes;
        // Only a file that cannot be read moves the search on. One that reads but does not decode
        // ends it, so a broken click.wav is reported rather than hidden by click.ogg.
        if (!ReadFile(assetsRoot + "/" + path, bytes)) continue;
        auto clip = FromMemory(StemOf(path), std::move(bytes), error);
        if (!clip) {
            error = path + ": " + error;
            return nullptr;
        }
        // Replaces the stem FromMemory put here. Dump writes this path, so a clip asked for as
        // "click" is saved as "sounds/click.wav".
        clip->path_ = path;
        return clip;
    }
    error = "no sound file " + candidates.front() +
            (candidates.size() > 1 ? " or " + candidates.back() : std::string());
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(std::string name, std::vector<uint8_t> bytes,
                                                 std::string& error) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->path_ = clip->name_;
    clip->bytes_ = std::move(bytes);
    if (!clip->Decode(error)) return nullptr;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name,
                                                  const std::vector<int16_t>& samples,
                                                  int sampleRate) {
    std::vector<uint8_t> wav;
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte chunk header: 36 more header bytes plus the data, so
    // 100 samples give 200 data bytes and 236 here.
    PutLe(wav, 36 + dataBytes, 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(wav, 16, 4);
    PutLe(wav, 1, 2);  // PCM
    PutLe(wav, 1, 2);  // mono
    PutLe(wav, static_cast<uint32_t>(sampleRate), 4);
    // Bytes per second: one channel of two-byte samples, so 44100 gives 88200.
    PutLe(wav, static_cast<uint32_t>(sampleRate * 2), 4);
    PutLe(wav, 2, 2);
    PutLe(wav, 16, 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    PutLe(wav, dataBytes, 4);
    for (int16_t s : samples)
        PutLe(wav, static_cast<uint16_t>(s), 2);
    std::string error;
    auto clip = FromMemory(std::move(name), std::move(wav), error);
    if (!clip) Log::Error("generated sound did not decode: " + error);
    return clip;
}

bool AudioClip::Decode(std::string& error) {
    // The leading bytes choose the decoder, not the file's extension; everything without this mark
    // goes to SDL as WAV.
    if (bytes_.size() >= 4 && std::memcmp(bytes_.data(), "OggS", 4) == 0) {
        int err = 0;
        stb_vorbis* v =
            stb_vorbis_open_memory(bytes_.data(), static_cast<int>(bytes_.size()), &err, nullptr);
        if (!v) {
            error = "not a readable Ogg Vorbis stream (error " + std::to_string(err) + ")";
            return false;
        }
        stb_vorbis_info info = stb_vorbis_get_info(v);
        frequency_ = static_cast<int>(info.sample_rate);
        channels_ = info.channels;
        length_ = stb_vorbis_stream_length_in_seconds(v);
        stb_vorbis_close(v);
        // stb_vorbis_close frees v; the analyzer loses it in stb's own allocator.
        return true;  // NOLINT(clang-analyzer-unix.Malloc)
    }
    // SDL parses WAV without the audio device being open.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 hands rw to SDL, which closes it whether or not the load succeeds.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
        error = std::string("not a readable WAV or OGG file (") + SDL_GetError() + ")";
        return false;
    }
    // Only the format and byte count are needed here, and both are already in locals.
    SDL_FreeWAV(buffer);
    frequency_ = wav.freq;
    channels_ = wav.channels;
    int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    // A partial frame at the end is not counted: 16-bit stereo has 4-byte frames, so 10 bytes make
    // 2 frames.
    const Uint32 wholeFrames = frameBytes > 0 ? length / static_cast<Uint32>(frameBytes) : 0;
    length_ = wav.freq > 0 ? static_cast<float>(wholeFrames) / static_cast<float>(wav.freq) : 0.0f;
    return true;
}

void FieldTraits<AudioClipRef>::Read(const Json& j, AudioClipRef& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) {
        ctx.Error("expected a sound name or path as a string, or null, got " + JsonKindName(j));
        return;
    }
    std::string root = Engine::instance ? Engine::instance->assetsRoot() : "assets";
    std::string error;
    // A failed load leaves the field null, whatever it held before, and the reason goes to the
    // read context.
    out = AudioClip::Load(root, j.get<std::string>(), error);
    if (!out) ctx.Error(error);
}

}  // namespace pg
