/*
 * Lets a scenario click and slide UI elements and compare the texts they show. Each verb has a
 * check that looks only at the step's JSON and a run function that works on the loaded scenes; the
 * text condition is split the same way. The run functions read their fields without testing them
 * again, so they need a step its check has accepted. Problems travel as strings, where empty means
 * none, and the run functions turn them into failed outcomes.
 */
#include "engine/testing/UiSteps.h"

#include "engine/scene/SceneObject.h"
#include "engine/testing/LoadedScenesContext.h"
#include "engine/testing/ScenarioRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiInput.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string_view>

namespace engine {
namespace {

using Json = nlohmann::json;

ScenarioRunner::StepCheck takesPath(std::string verb) {
    // The returned check keeps its own copy of verb. The key must be in the step, since operator[]
    // on const JSON does not handle a missing one. {"click": 5} gives "'click' takes an object
    // path, not 5".
    return [verb](const Json& step) {
        const Json& path = step[verb];
        return path.is_string() && !path.get<std::string>().empty()
                   ? std::string()
                   : fmt::format("'{}' takes an object path, not {}", verb, path.dump());
    };
}

// The object at the step's path, or why there is none to work.
SceneObject* activeObjectAt(Engine& engine, const std::string& path, std::string& why) {
    SceneObject* object = LoadedScenesContext(engine).findObject(path);
    if (!object) why = fmt::format("no object '{}' in the loaded scenes", path);
    else if (!object->activeInHierarchy()) why = fmt::format("'{}' is inactive", path);
    // why doubles as the failure flag, so callers must pass it in empty: leftover text would turn
    // a found object into null.
    return why.empty() ? object : nullptr;
}

// Why the element cannot be worked by the player now, or empty.
std::string whyNotWorkable(const ui::Selectable& element, std::string_view kind, const std::string& path) {
    // Tested first, so an element that is both disabled and not interactable is reported as
    // disabled.
    if (!element.enabled()) return fmt::format("the {} on '{}' is disabled", kind, path);
    if (!element.interactable()) return fmt::format("the {} on '{}' is not interactable", kind, path);
    return {};
}

// The button, or else the toggle, on object: what a click works.
ui::Selectable* clickableOn(const SceneObject& object, std::string_view& kind) {
    // kind is set ahead of each lookup so that it names the element returned. On an object with
    // both, the button decides whether the click may go ahead.
    kind = "Button";
    if (auto* button = object.getComponent<ui::Button>()) return button;
    kind = "Toggle";
    return object.getComponent<ui::Toggle>();
}

StepOutcome runClick(const StepCall& call) {
    const auto path = call.step["click"].get<std::string>();
    std::string why;
    SceneObject* object = activeObjectAt(call.engine, path, why);
    if (!object) return StepOutcome::failed(why);
    std::string_view kind;
    const ui::Selectable* element = clickableOn(*object, kind);
    if (!element) return StepOutcome::failed(fmt::format("'{}' has no Button or Toggle", path));
    if (auto reason = whyNotWorkable(*element, kind, path); !reason.empty()) return StepOutcome::failed(reason);
    // The click goes to the object, not to the element found. Button::OnPointerClick ignores a
    // click while not interactable, so without the tests above such a step would count as done.
    ui::UiInput::click(*object);
    return StepOutcome::done();
}

std::string checkSlide(const Json& step) {
    if (auto error = takesPath("slide")(step); !error.empty()) return error;
    const auto value = step.find("value");
    // The order matters: the iterator is read only once the key is found, and get would throw on a
    // value that is not a number.
    if (value == step.end() || !value->is_number() || !std::isfinite(value->get<double>()))
        return "\"value\" takes a number";
    return {};
}

StepOutcome runSlide(const StepCall& call) {
    const auto path = call.step["slide"].get<std::string>();
    std::string why;
    SceneObject* object = activeObjectAt(call.engine, path, why);
    if (!object) return StepOutcome::failed(why);
    auto* slider = object->getComponent<ui::Slider>();
    if (!slider) return StepOutcome::failed(fmt::format("'{}' has no Slider", path));
    // Setting the value from code is not a player's action, so the step itself has to refuse a
    // slider the player could not move.
    if (auto reason = whyNotWorkable(*slider, "Slider", path); !reason.empty()) return StepOutcome::failed(reason);
    // A player takes hold of the slider before moving it.
    slider->Select();
    slider->value(call.step["value"].get<float>());
    return StepOutcome::done();
}

} // namespace

void addUiSteps(ScenarioRunner& runner) {
    runner.addStep("click", runClick, takesPath("click"));
    runner.addStep("slide", runSlide, checkSlide, {"value"});
}

std::string checkTextCondition(const Json& spec) {
    // An empty object is refused because testTextCondition would find nothing to compare and
    // report that it holds.
    if (!spec.is_object() || spec.empty()) return R"(takes an object of "Object/Path": "text")";
    for (const auto& [path, text] : spec.items())
        if (!text.is_string()) return fmt::format("'{}': takes a string", path);
    return {};
}

std::string testTextCondition(Engine& engine, const Json& spec) {
    const LoadedScenesContext scenes(engine);
    // Stops at the first path that does not hold, so one message may stand for several
    // differences.
    for (const auto& [path, expected] : spec.items()) {
        const SceneObject* object = scenes.findObject(path);
        if (!object) return fmt::format("no object '{}' in the loaded scenes", path);
        const auto* text = object->getComponent<ui::Text>();
        if (!text) return fmt::format("'{}' has no Text", path);
        // The match is exact, including case and spaces, and does not ask whether the object is
        // active. dump quotes both texts, so a label at 119 reads: shows "119", expected "120",
        // and an empty text is visible as "".
        if (text->text != expected.get<std::string>())
            return fmt::format("'{}' shows {}, expected {}", path, Json(text->text).dump(), expected.dump());
    }
    return {};
}

} // namespace engine
