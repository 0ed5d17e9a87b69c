#pragma once
#include <memory>

#include "platform/core/EngineService.h"
#include "platform/haptics/HapticsBackend.h"

namespace pg {

class Engine;
class RecordingHapticsBackend;

// Haptic pulses by kind, one of the services every engine makes at start: headless engines
// record, others rumble through SDL. Initialize opens the motors early (a phone's feedback
// generators warm up); a pulse opens them itself when needed, and Release frees them. Without a
// motor every pulse is ignored quietly.
class Haptics : public EngineService {
public:
    explicit Haptics(std::unique_ptr<HapticsBackend> backend);
    ~Haptics() override;

    // The service for a new engine.
    static std::unique_ptr<EngineService> Make(Engine& engine);
    // The engine's haptics; null only without an engine.
    static Haptics* Get();
    // Replaces the engine's haptics with this backend (tests, the headless runner).
    static Haptics* Install(std::unique_ptr<HapticsBackend> backend);

    const char* serviceName() const override { return "haptics"; }
    void EndFrame() override;

    void Initialize();
    void Release();
    void Pulse(VibrationType type);
    bool DeviceCanVibrate();

    HapticsBackend& backend() { return *backend_; }
    RecordingHapticsBackend* recording() const;

private:
    std::unique_ptr<HapticsBackend> backend_;
    bool open_ = false;
};

}  // namespace pg
