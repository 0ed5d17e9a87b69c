/*
 * Gathers cameras, renderers, the light and UI lists into plain frame data and hands it to a
 * backend. Render settles the earlier counts, steers the 3D scale, builds a frame per active
 * camera, collects the UI, asks the draw gate, then draws. RenderCamera draws one camera at once,
 * outside that sequence but into the same counts. Frames hold raw pointers to meshes, materials
 * and targets, so those must outlive the drawing.
 */
#include "platform/render/RenderService.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/FrameProfile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiDrawSource.h"
#include "platform/render/WaterSurface.h"

namespace pg {

bool RenderService::drawUi = true;
std::function<bool(const std::vector<CameraFrame>&, const std::vector<const UiDrawList*>&)>
    RenderService::drawGate;
RenderService* RenderService::instance = nullptr;

namespace {
// Looks up the service at call time; with none, dst is left unchanged.
void ReadPixelsThroughService(Texture& dst, const Vec4& rect, int destX, int destY) {
    if (RenderService::instance)
        RenderService::instance->backend().ReadPixels(dst, rect, destX, destY);
}

// The lengths of the first three columns are the axis scales. A scale of (1, 3, 2) gives 3, so a
// bounding sphere covers the stretched mesh.
float MaxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}
}  // namespace

RenderService::RenderService(std::unique_ptr<RenderBackend> backend)
    : backend_(std::move(backend)) {
    instance = this;
    Texture::readPixelsHook = &ReadPixelsThroughService;
}

// A newer service may have taken over instance and the hook; destroying the older one must then
// leave both in place.
RenderService::~RenderService() {
    if (instance == this) {
        instance = nullptr;
        Texture::readPixelsHook = nullptr;
    }
}

// Callers reuse frame, so whatever is not reset here would carry over from an earlier camera.
// Renderers are filtered by enabled state and layer, not by view; each item carries a bounding
// sphere instead.
void RenderService::BuildFrame(const Camera& camera, CameraFrame& frame) const {
    frame.items.clear();
    frame.instances.clear();
    frame.view = camera.worldToCameraMatrix();
    frame.projection = camera.projectionMatrix();
    frame.position = camera.transform()->position();
    frame.width = camera.pixelWidth();
    frame.height = camera.pixelHeight();
    frame.clearFlags = camera.clearFlags;
    frame.background = camera.backgroundColor;
    frame.sky = RenderSettings::skybox.get();
    frame.target = camera.targetTexture.get();
    float ai = RenderSettings::ambientIntensity;
    frame.ambientSky = {RenderSettings::ambientSkyColor.r * ai,
                        RenderSettings::ambientSkyColor.g * ai,
                        RenderSettings::ambientSkyColor.b * ai, 1.0f};
    frame.ambientGround = {RenderSettings::ambientGroundColor.r * ai,
                           RenderSettings::ambientGroundColor.g * ai,
                           RenderSettings::ambientGroundColor.b * ai, 1.0f};
    frame.fog = RenderSettings::fog;
    frame.fogColor = RenderSettings::fogColor;
    frame.fogDensity = RenderSettings::fogDensity;
    frame.time = static_cast<float>(Time::time());

    // Reset first, so without a light both present and shadows are false.
    frame.light = {};
    if (Light* light = Light::main()) {
        frame.light.present = true;
        frame.light.direction = glm::normalize(light->transform()->forward());
        frame.light.color = light->color;
        frame.light.intensity = light->intensity;
        frame.light.shadows = light->shadows != LightShadows::None;
        frame.light.softShadows = light->shadows == LightShadows::Soft;
        frame.light.shadowStrength = light->shadowStrength;
    }

    // Static, because items keep a raw pointer to it after this function returns.
    static const Material fallback(ShaderKind::Standard, "Default");
    std::vector<CapsuleInstance> capsules;
    for (Renderer* r : Renderer::All()) {
        if (!r->isActiveAndEnabled() || !camera.cullingMask.Contains(r->gameObject()->layer()))
            continue;
        DrawItem item;
        item.material = r->sharedMaterial() ? r->sharedMaterial() : &fallback;
        item.castShadows = r->castShadows;
        item.receiveShadows = r->receiveShadows;
        // Items index into the shared instances array: with 1 instance already there, a character
        // of 12 capsules gets firstInstance 1 and instanceCount 12.
        item.firstInstance = static_cast<uint32_t>(frame.instances.size());
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            const Mesh& mesh = mr->mesh();
            item.mesh = &mesh;
            DrawInstance inst;
            inst.model = mr->transform()->localToWorldMatrix();
            // The unstretched shape: half length 0.5 plus radius 0.5 is half the built-in
            // capsule's height of 2.
            if (mesh.stretchableCapsule) inst.capsule = {1.0f, 0.5f, 0.5f, 0.0f};
            frame.instances.push_back(inst);
            Vec3 c = 0.5f * (mesh.boundsMin + mesh.boundsMax);
            item.boundsCentre = Vec3(inst.model * Vec4(c, 1.0f));
            item.boundsRadius =
                0.5f * glm::length(mesh.boundsMax - mesh.boundsMin) * MaxScale(inst.model);
            if (item.material->shader == ShaderKind::Water) {
                // Water without a WaterSurface keeps a zero wave. A shorter wave length is raised
                // to 0.01, so it is never zero or negative.
                if (auto* w = mr->GetComponent<WaterSurface>())
                    item.wave = {w->waveHeight, std::max(w->waveLength, 0.01f), w->waveSpeed, 0.0f};
            }
        } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            capsules.clear();
            sr->CollectCapsules(capsules);
            if (capsules.empty()) continue;
            item.mesh = &Mesh::Builtin(MeshKind::Capsule);
            // Starts inside out, so the first capsule sets both corners.
            Vec3 lo(1e30f), hi(-1e30f);
            for (const auto& c : capsules) {
                frame.instances.push_back({c.model, Vec4(1.0f, c.halfLength, c.radius, 0.0f)});
                Vec3 p(c.model[3]);
                // Grows the box equally on all axes, so the capsule's direction need not be known:
                // half length 0.3 and radius 0.1 reach 0.4 each way.
                lo = glm::min(lo, p - Vec3(c.halfLength + c.radius));
                hi = glm::max(hi, p + Vec3(c.halfLength + c.radius));
            }
            item.boundsCentre = 0.5f * (lo + hi);
            item.boundsRadius = 0.5f * glm::length(hi - lo);
        } else {
            continue;
        }
        item.instanceCount = static_cast<uint32_t>(frame.instances.size()) - item.firstInstance;
        frame.items.push_back(item);
    }
}

// Skips the gate and the scaled scene target. Its own scratch frame keeps the ones Render has
// built intact.
void RenderService::RenderCamera(Camera& camera) {
    BuildFrame(camera, scratch_);
    ++current_.cameras;
    backend_->DrawCamera(scratch_, current_);
}

namespace {
double NowSeconds() {
    using Clock = std::chrono::steady_clock;
    // A steady clock never runs backwards, so a change of system time cannot give a negative frame
    // time.
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}
}  // namespace

void RenderService::Render() {
    FrameProfile::PartClock clock(Engine::instance ? &Engine::instance->profile() : nullptr);
    // current_ may have gained RenderCamera draws since the last Render, so it joins the total
    // here and not at the end of a frame.
    totalDraws_ += current_.total();
    current_ = {};
    // The whole frame's time, render to render: what a player waits for, swap included.
    double now = NowSeconds();
    // A negative lastRenderAt_ means there is no earlier render to measure from.
    if (lastRenderAt_ >= 0.0) scale_.Update(now - lastRenderAt_, Input::GetPointer());
    lastRenderAt_ = now;

    std::vector<Camera*> cameras;
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    // Lower depth draws first, and equal depths keep the order of allCameras. From here on
    // cameras[i] and frames_[i] must stay paired.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    frames_.resize(cameras.size());
    for (size_t i = 0; i < cameras.size(); ++i)
        BuildFrame(*cameras[i], frames_[i]);

    uiScratch_.clear();
    UiDrawSource::BeginPass();
    // The order pointer hits use too, so what is drawn on top takes the tap.
    for (UiDrawSource* source : UiDrawSource::InDrawOrder())
        source->CollectUi(uiScratch_);
    uiScratch_.erase(std::remove(uiScratch_.begin(), uiScratch_.end(), nullptr), uiScratch_.end());
    // The sources are still asked when drawUi is off; only their lists are dropped.
    if (!drawUi) uiScratch_.clear();
    clock.Mark("ui lists");

    // A new 3D resolution changes the picture though nothing in it moved.
    const bool rescaled = scale_.value() != drawnScale_;
    // The gate sees the frames before the scene target is swapped in. After a rescale it is not
    // asked at all.
    drewLast_ = rescaled || !drawGate || drawGate(frames_, uiScratch_);
    if (!drewLast_) {
        last_ = current_;
        return;
    }
    ++framesDrawn_;
    drawnScale_ = scale_.value();
    backend_->BeginFrame(Screen::width(), Screen::height());
    RenderTexture* scene = nullptr;
    if (scale_.value() < RenderScale::kMax) {
        // A 1000 x 700 screen at 0.85 gives 850 x 595. The minimum of 1 keeps a tiny screen from
        // giving an empty target.
        int w = std::max(1, int(std::lround(Screen::width() * scale_.value())));
        int h = std::max(1, int(std::lround(Screen::height() * scale_.value())));
        if (!sceneTarget_ || sceneTarget_->width() != w || sceneTarget_->height() != h)
            sceneTarget_ = std::make_shared<RenderTexture>(w, h);
        scene = sceneTarget_.get();
        // The target lives on between frames, so without this a camera that does not clear would
        // draw over the last picture.
        backend_->ClearTarget(*scene);
    } else {
        sceneTarget_.reset();
    }
    for (size_t i = 0; i < frames_.size(); ++i) {
        CameraFrame& frame = frames_[i];
        // Cameras with their own targetTexture keep that target and its size.
        if (scene && !cameras[i]->targetTexture) {
            // The projection keeps the screen's aspect; only the pixels drawn are fewer.
            frame.target = scene;
            frame.width = scene->width();
            frame.height = scene->height();
        }
        ++current_.cameras;
        backend_->DrawCamera(frame, current_);
    }
    // Must come before DrawUi, or the stretched scene would cover the UI.
    if (scene) backend_->PresentScene(*scene, Screen::width(), Screen::height(), current_);
    clock.Mark("cameras");
    backend_->DrawUi(uiScratch_, Screen::width(), Screen::height(), current_);
    backend_->EndFrame();
    clock.Mark("ui draw");
    last_ = current_;
}

}  // namespace pg
