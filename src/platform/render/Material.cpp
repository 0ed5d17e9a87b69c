/*
 * Turns material JSON into shared Material objects and lets scene fields name them. A field read
 * calls Load, which looks in a cache keyed by path, reads and parses the asset, and hands the JSON
 * to FromJson for the plain properties. Load then adds the image texture itself, as it has the
 * assets root. Failures come back as text in error, and a material enters the cache only once it
 * is complete.
 */
#include "platform/render/Material.h"

#include "platform/core/Json.h"
#include "platform/core/SceneLoader.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/ReadContext.h"
#include "platform/render/Texture.h"

namespace pg {

namespace {

// Collects the first problem a field reader reports, with its JSON pointer.
class JsonErrors : public ReadContext {
public:
    // Later problems are dropped, so the message names the earliest one in reading order. An empty
    // first means success, which FromJson tests at its end.
    void Error(const std::string& problem) override {
        if (first.empty()) first = Excerpt(Pointer()) + ": " + Excerpt(problem);
    }
    Object* ResolveRef(const Json&) override { return nullptr; }
    GameObject* LoadTemplate(const std::string&) override { return nullptr; }
    std::string first;
};

std::shared_ptr<Texture> LoadTexture(const std::string& path, std::string& error) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);  // texture rows run bottom to top
    // The last argument asks for four channels whatever the file has, so a 4 x 2 image gives 32
    // bytes. n receives the file's own channel count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = "cannot read the image " + path + " (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(w, h, TextureFormat::RGBA32, true);
    // The texture keeps its own copy, so the decoder's buffer can be freed right after. pixels()
    // must already hold w * h * 4 bytes here.
    std::copy(data, data + static_cast<size_t>(w) * h * 4, tex->pixels().begin());
    stbi_image_free(data);
    tex->wrapRepeat = true;
    tex->name = path;
    return tex;
}

// A soft two-tone checker, for grounds that want a sense of scale without an image file.
std::shared_ptr<Texture> CheckerTexture(const Color& a, const Color& b) {
    auto tex = std::make_shared<Texture>(64, 64, TextureFormat::RGBA32, true);
    // Each half of x and y gives 0 or 1 and the XOR picks the colour: (40, 10) gives 1 ^ 0 = 1 and
    // takes a, (10, 10) gives 0 and takes b. The four squares tile without a break under
    // wrapRepeat.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            tex->SetPixel(x, y, ((x / 32) ^ (y / 32)) ? a : b);
    tex->wrapRepeat = true;
    tex->name = "checker";
    return tex;
}

// Weak pointers let a material die with its last holder while its key stays. Load treats such an
// expired entry as a miss and overwrites it.
std::unordered_map<std::string, std::weak_ptr<Material>>& Library() {
    static std::unordered_map<std::string, std::weak_ptr<Material>> library;
    return library;
}

}  // namespace

// Uses find, so asking for an unset property does not add it to the map.
Color Material::GetColor(const std::string& property) const {
    auto it = colors.find(property);
    return it != colors.end() ? it->second : Color::White();
}

float Material::GetFloat(const std::string& property) const {
    auto it = floats.find(property);
    return it != floats.end() ? it->second : 0.0f;
}

// A colour or float counts once its key is set, whatever its value; _MainTex counts only while
// there is a texture.
bool Material::HasProperty(const std::string& property) const {
    return colors.count(property) || floats.count(property) ||
           (property == "_MainTex" && mainTexture);
}

// Writes straight into out, so keys missing from j keep the value out had, and a failed call can
// leave it partly changed. Load passes a fresh Material and drops it on failure. The "texture" key
// is accepted but not read here; Load handles it.
bool Material::FromJson(const Json& j, Material& out, std::string& error) {
    if (!j.is_object()) {
        error = "/: expected an object, got " + JsonKindName(j);
        return false;
    }
    static const char* known[] = {"name",
                                  "shader",
                                  "colors",
                                  "floats",
                                  "texture",
                                  "checker",
                                  "mainTextureOffset",
                                  "mainTextureScale",
                                  "renderQueue"};
    // Unknown keys fail before anything is read, so a misspelt "color" is an error and not a
    // silently white material.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find_if(std::begin(known), std::end(known),
                         [&](const char* k) { return it.key() == k; }) == std::end(known)) {
            // A key can be any length: quote the start of it only.
            error = "/" + ReadContext::Excerpt(it.key()) + ": unknown property of a material";
            return false;
        }
    }
    // From here on a problem does not stop the reading. The PointerScope around each field
    // supplies the path for the message, such as /colors/_Color.
    JsonErrors ctx;
    if (j.contains("name")) {
        PointerScope s(ctx, "name");
        FieldTraits<std::string>::Read(j["name"], out.name, ctx);
    }
    if (j.contains("shader")) {
        PointerScope s(ctx, "shader");
        FieldTraits<ShaderKind>::Read(j["shader"], out.shader, ctx);
    }
    if (j.contains("colors")) {
        PointerScope s(ctx, "colors");
        if (!j["colors"].is_object())
            ctx.Error("expected an object of colours");
        else
            for (auto it = j["colors"].begin(); it != j["colors"].end(); ++it) {
                PointerScope k(ctx, it.key());
                // operator[] makes the entry before the read, so a bad colour can still leave its
                // key in out.
                FieldTraits<Color>::Read(it.value(), out.colors[it.key()], ctx);
            }
    }
    if (j.contains("floats")) {
        PointerScope s(ctx, "floats");
        if (!j["floats"].is_object())
            ctx.Error("expected an object of numbers");
        else
            for (auto it = j["floats"].begin(); it != j["floats"].end(); ++it) {
                PointerScope k(ctx, it.key());
                FieldTraits<float>::Read(it.value(), out.floats[it.key()], ctx);
            }
    }
    if (j.contains("mainTextureOffset")) {
        PointerScope s(ctx, "mainTextureOffset");
        FieldTraits<Vec2>::Read(j["mainTextureOffset"], out.mainTextureOffset, ctx);
    }
    if (j.contains("mainTextureScale")) {
        PointerScope s(ctx, "mainTextureScale");
        FieldTraits<Vec2>::Read(j["mainTextureScale"], out.mainTextureScale, ctx);
    }
    if (j.contains("renderQueue")) {
        PointerScope s(ctx, "renderQueue");
        FieldTraits<int>::Read(j["renderQueue"], out.renderQueue, ctx);
    }
    // Fills the same mainTexture slot as "texture". Load sets that one afterwards, so the image
    // wins when a file has both.
    if (j.contains("checker")) {
        PointerScope s(ctx, "checker");
        const Json& c = j["checker"];
        if (!c.is_array() || c.size() != 2) {
            ctx.Error("expected two colours");
        } else {
            Color a, b;
            FieldTraits<Color>::Read(c[0], a, ctx);
            FieldTraits<Color>::Read(c[1], b, ctx);
            out.mainTexture = CheckerTexture(a, b);
        }
    }
    if (!ctx.first.empty()) {
        error = ctx.first;
        return false;
    }
    return true;
}

// A cache hit skips the file, so an edit on disk shows only after the last holder lets go.
// Failures are not cached: the next call tries again.
std::shared_ptr<Material> Material::Load(const std::string& assetsRoot, const std::string& name,
                                         std::string& error) {
    std::string file = "materials/" + name + ".json";
    std::string path = assetsRoot + "/" + file;
    // The key includes assetsRoot, so one name under two roots gives two materials.
    auto& lib = Library();
    if (auto it = lib.find(path); it != lib.end()) {
        if (auto m = it->second.lock()) return m;
    }
    // Names come from scene files: they must stay inside the materials folder.
    std::string text;
    if (name.find('/') != std::string::npos ||
        !SceneLoader::ReadAsset(assetsRoot, file, text, error)) {
        error = "no material named \"" + name + "\" (" + file + " cannot be read)";
        return nullptr;
    }
    Json j;
    std::vector<std::string> errors;
    if (!SceneLoader::Parse(file, text, j, errors)) {
        error = errors.front();
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    m->name = name;
    if (!FromJson(j, *m, error)) {
        error = file + ": " + error;
        return nullptr;
    }
    if (j.contains("texture")) {
        if (!j["texture"].is_string() ||
            !SceneLoader::IsSafeAssetPath(j["texture"].get<std::string>())) {
            error = file + ": /texture: expected an image path inside the assets folder";
            return nullptr;
        }
        m->mainTexture = LoadTexture(assetsRoot + "/" + j["texture"].get<std::string>(), error);
        if (!m->mainTexture) {
            error = file + ": /texture: " + error;
            return nullptr;
        }
    }
    lib[path] = m;
    return m;
}

// On a bad value or a failed load, out keeps its earlier material and the problem goes to ctx.
// Only an explicit null clears it.
void FieldTraits<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& out,
                                                  ReadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) {
        ctx.Error("expected a material name or null, got " + JsonKindName(j));
        return;
    }
    // Without an engine the root is relative to the working directory.
    std::string root = Engine::instance ? Engine::instance->assetsRoot() : "assets";
    std::string error;
    auto m = Material::Load(root, j.get<std::string>(), error);
    if (!m) {
        ctx.Error(error);
        return;
    }
    out = std::move(m);
}

}  // namespace pg
