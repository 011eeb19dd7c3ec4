// Shared by the UI tests: components that record what reaches them, and a fixture with a
// world whose screen is 1280 x 720 for the test and back to the default afterwards.
#pragma once

#include "engine/loop/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {
// Rectangles in failure messages.
inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
} // namespace engine::ui

namespace uitest {

using namespace engine;

// Writes each call it gets into one log, as "<label>: <call>", so tests see the order of
// calls across components.
class Recorder : public Component {
public:
    static inline std::vector<std::string> log;

    std::string label;
    Ref<ui::Text> display;

    static void describe(TypeBuilder<Recorder>& b) {
        b.field("label", &Recorder::label)
            .field("display", &Recorder::display)
            .operation("Note", &Recorder::Note)
            .operation("Count", &Recorder::Count)
            .operation("Level", &Recorder::Level)
            .operation("Flag", &Recorder::Flag)
            .operation("Ping", &Recorder::Ping)
            .operation("Pair", &Recorder::Pair)
            .operation("Fail", &Recorder::Fail)
            .operation("Show", &Recorder::Show)
            .operation("Remove", &Recorder::Remove);
    }

    void Note(std::string text) { write("Note " + text); }
    void Count(int32_t n) { write(fmt::format("Count {}", n)); }
    void Level(float value) { write(fmt::format("Level {}", value)); }
    void Flag(bool on) { write(fmt::format("Flag {}", on)); }
    void Ping() { write("Ping"); }
    void Pair(int32_t a, int32_t b) { write(fmt::format("Pair {} {}", a, b)); }
    void Fail() { throw std::runtime_error("boom"); }
    void Show(std::string text) { display->text = std::move(text); }
    void Remove(Ref<SceneObject> object) { Engine::current().destroyImmediate(*object); }

    // Listeners attached in code.
    void Heard() { write("Heard"); }
    void HeardValue(float value) { write(fmt::format("HeardValue {}", value)); }

private:
    void write(const std::string& call) { log.push_back(label + ": " + call); }
};

// Hears pointer clicks on its object, as a click sound would.
class ClickSound : public Component, public ui::IPointerClickHandler {
public:
    std::string label;
    static void describe(TypeBuilder<ClickSound>& b) { b.field("label", &ClickSound::label); }
    void OnPointerClick(const ui::PointerEventData&) override { Recorder::log.push_back(label + ": click sound"); }
};

inline void registerKit(TypeRegistry& types) {
    types.add<Recorder>("Recorder");
    types.add<ClickSound>("ClickSound");
}

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        Screen::setSize(1280, 720);
        Recorder::log.clear();
    }
    ~UiTest() override { Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

    Scene& load(std::string_view json) {
        scene = &world.sceneFromJson(json);
        return *scene;
    }
    SceneObject& at(std::string_view path) const {
        SceneObject* object = scene->find(path);
        if (!object) throw std::runtime_error("no object " + std::string(path));
        return *object;
    }
    template <class T>
    T& get(std::string_view path) const {
        T* component = at(path).getComponent<T>();
        if (!component) throw std::runtime_error("no such component on " + std::string(path));
        return *component;
    }
    // Every log line of the run that contains text.
    std::vector<std::string> logLines(std::string_view text) const {
        std::vector<std::string> lines;
        for (const auto& event : world.trace("log"))
            if (auto line = event.value("text", std::string()); line.find(text) != std::string::npos) lines.push_back(line);
        return lines;
    }

    TestWorld world{TestWorld::Options{{}, 1.0f / 60.0f, 0.02f, 1, registerKit}};
    Scene* scene = nullptr;
};

} // namespace uitest
