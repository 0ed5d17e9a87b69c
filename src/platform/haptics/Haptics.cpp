/*
 * Routes pulses to one exclusively owned backend, chosen in Make by whether the engine is
 * headless. open_ tracks whether that backend is open, so Open and Close stay paired even when a
 * pulse or a capability query triggers the opening. After Release the next pulse opens it again,
 * and EndFrame passes time on only while it is open.
 */
#include "platform/haptics/Haptics.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "platform/haptics/SdlHapticsBackend.h"

namespace pg {

Haptics::Haptics(std::unique_ptr<HapticsBackend> backend) : backend_(std::move(backend)) {
    // A recorder that cannot vibrate stands in for null, so backend_ can be dereferenced without a
    // check and pulses are dropped.
    if (!backend_) backend_ = std::make_unique<RecordingHapticsBackend>(false);
}

Haptics::~Haptics() {
    if (open_) backend_->Close();
}

std::unique_ptr<EngineService> Haptics::Make(Engine& engine) {
    std::unique_ptr<HapticsBackend> backend;
    if (engine.desc().headless) {
        backend = std::make_unique<RecordingHapticsBackend>();
    } else {
        backend = std::make_unique<SdlHapticsBackend>();
    }
    return std::make_unique<Haptics>(std::move(backend));
}

Haptics* Haptics::Get() {
    return Engine::instance ? Engine::instance->GetService<Haptics>() : nullptr;
}

Haptics* Haptics::Install(std::unique_ptr<HapticsBackend> backend) {
    Engine* engine = Engine::instance;
    if (!engine) return nullptr;
    return engine->ReplaceService(engine->GetService<Haptics>(),
                                  std::make_unique<Haptics>(std::move(backend)));
}

RecordingHapticsBackend* Haptics::recording() const {
    return dynamic_cast<RecordingHapticsBackend*>(backend_.get());
}

void Haptics::Initialize() {
    if (open_) return;
    backend_->Open();
    open_ = true;
}

void Haptics::Release() {
    if (!open_) return;
    backend_->Close();
    open_ = false;
}

bool Haptics::DeviceCanVibrate() {
    if (!open_) Initialize();
    return backend_->CanVibrate();
}

void Haptics::Pulse(VibrationType type) {
    int value = static_cast<int>(type);
    // Checked here because HapticPattern::For would clamp a stray 9 to HeavyImpact instead of
    // ignoring it.
    if (value < 0 || value >= kVibrationTypeCount) return;
    if (!DeviceCanVibrate()) return;
    backend_->Pulse(type, HapticPattern::For(type));
}

void Haptics::EndFrame() {
    if (open_) backend_->Update(Time::unscaledTime());
}

}  // namespace pg
