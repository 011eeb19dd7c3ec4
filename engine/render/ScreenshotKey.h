#pragma once

#include "engine/input/InputListener.h"
#include "engine/loop/System.h"
#include "engine/render/ScreenshotFolder.h"

#include <filesystem>

namespace engine {

// F12 in the window writes a screenshot of the frame to <data dir>/screenshots/screen_<n>.png,
// with n the first number not taken yet, so earlier shots are kept.
class ScreenshotKey : public System, public InputListener {
public:
    explicit ScreenshotKey(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::string_view systemName() const override { return "screenshot key"; }
    void start() override;
    void shutdown() override;
    void keyChanged(KeyCode key, bool down) override;
    // After the frame is drawn, so the shot shows it.
    void endFrame() override;

    // The run's screenshot folder, which other shots share.
    const ScreenshotFolder& folder() const { return folder_; }

private:
    ScreenshotFolder folder_;
    bool wanted_ = false;
};

} // namespace engine
