#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/core/Math.h"
#include "platform/core/Reflector.h"

namespace pg {

class Texture;
class ReadContext;

enum class ShaderKind { Standard, Unlit, Sky, Water };
PG_ENUM_NAMES_NS(ShaderKind, ShaderKind::Standard, ShaderKind::Unlit, ShaderKind::Sky,
                 ShaderKind::Water)

// A shader plus named properties. Shared materials come from assets/materials/<name>.json and
// are held by every renderer that names them; a renderer makes its own copy on first write.
// An unset colour reads white and an unset float 0, so a shader always has something to use.
class Material {
public:
    Material() = default;
    explicit Material(ShaderKind shaderKind, std::string materialName = "")
        : shader(shaderKind), name(std::move(materialName)) {}
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const Color& c) { colors[property] = c; }
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float v) { floats[property] = v; }
    bool HasProperty(const std::string& property) const;

    // "_Color", the main colour.
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }

    ShaderKind shader = ShaderKind::Standard;
    std::string name;
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;
    std::shared_ptr<Texture> mainTexture;
    Vec2 mainTextureOffset{0.0f};
    Vec2 mainTextureScale{1.0f};
    // Lower draws first among transparent materials; opaque ones ignore it.
    int renderQueue = 2000;

    // The shared material of that name, read once from <assets>/materials/<name>.json while
    // anything holds it; null with a reason in error when it is missing or broken.
    static std::shared_ptr<Material> Load(const std::string& assetsRoot, const std::string& name,
                                          std::string& error);
    // Parses a material description; false with a reason naming the JSON pointer.
    static bool FromJson(const Json& j, Material& out, std::string& error);
};

// A material field names a shared material: "Ground" reads <assets>/materials/Ground.json.
// Copies share the material, as the original did.
template <>
struct FieldTraits<std::shared_ptr<Material>> : BasicCopy<std::shared_ptr<Material>> {
    static void Read(const Json& j, std::shared_ptr<Material>& out, ReadContext& ctx);
    static void Dump(const std::shared_ptr<Material>& v, Json& out) {
        v ? DumpString(v->name, out) : DumpNull(out);
    }
};

}  // namespace pg
