#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Reflector.h"

namespace pg {

// A sound loaded from a WAV or OGG file. The encoded bytes are kept so that a backend can
// decode them into its own format; the length is read once at load time.
class AudioClip {
public:
    // name: "click" finds sounds/click.wav (or .ogg); anything with a '/' is a path under
    // the assets folder. Null with error set when the file is missing or not a sound.
    static std::shared_ptr<AudioClip> Load(const std::string& assetsRoot, const std::string& name,
                                           std::string& error);
    static std::shared_ptr<AudioClip> FromMemory(std::string name, std::vector<uint8_t> bytes,
                                                 std::string& error);
    // 16-bit mono PCM wrapped as WAV, for generated sounds and tests.
    static std::shared_ptr<AudioClip> FromSamples(std::string name,
                                                  const std::vector<int16_t>& samples,
                                                  int sampleRate = 44100);

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    AudioClip() = default;
    bool Decode(std::string& error);

    std::string name_;
    std::string path_;
    std::vector<uint8_t> bytes_;
    float length_ = 0.0f;
    int frequency_ = 0;
    int channels_ = 0;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// Scene files name a clip as "click", as a path "sounds/click.wav", or null.
template <>
struct FieldTraits<AudioClipRef> : BasicCopy<AudioClipRef> {
    static void Read(const Json& j, AudioClipRef& out, ReadContext& ctx);
    static void Dump(const AudioClipRef& v, Json& out) {
        v ? DumpString(v->path(), out) : DumpNull(out);
    }
};

}  // namespace pg
