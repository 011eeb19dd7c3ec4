// Bindings in scene data are resolved and checked at load, through the target's description;
// a bad one is a load error naming the file, the object path and the field.
#include "UiTestKit.h"

#include "engine/scene/SceneLoader.h"

#include <gmock/gmock.h>

namespace {

using namespace uitest;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A scene whose element carries one binding in the given field of the given component.
std::string sceneWith(std::string_view type, std::string_view field, std::string_view binding) {
    // Doubled braces come out as single ones; only the three plain pairs are filled, with type,
    // field and binding. The binding goes in unquoted as the sole element of the array, so it must
    // be valid JSON itself, and errors speak of element 0.
    return fmt::format(R"({{"objects": [{{"name": "Canvas", "children": [
        {{"name": "Menu", "components": [{{"type": "Recorder"}}]}},
        {{"name": "Control", "components": [{{"type": "{}", "fields": {{"{}": [{}]}}}}]}}]}}]}})",
                       type, field, binding);
}

class BindingLoadTest : public UiTest {
protected:
    // Builds the scene from the parsed data and keeps only the error, which is empty when the load
    // succeeds. The path is there to be named in messages.
    std::string loadError(const std::string& json) {
        return world.engine().loader().buildScene(Json::parse(json), "Menu", "content/scenes/Menu.json").error;
    }
};

TEST_F(BindingLoadTest, BadBindingsAreLoadErrorsNamingFileObjectAndField) {
    // One bad binding and the complaint it must cause. Type and field choose the event, which
    // matters because a binding without an argument depends on what the event passes on.
    struct Case {
        const char* type;
        const char* field;
        const char* binding;
        // Matched as a part of the error, so it may stop early, as the one ending in expected
        // {"target" does.
        const char* fault;
    };
    // The cases cover unknown operations, arguments that are missing, unwanted or of the wrong
    // type, unusable targets, and missing or unknown keys. The last two show that an event's value
    // is not converted to fit: a slider's float does not serve as an int, nor a toggle's bool as a
    // float.
    const Case cases[] = {
        {"Button", "onClick", R"({"target": "@Canvas/Menu#Recorder", "operation": "Jump"})",
         "Button.onClick: element 0: Recorder has no operation 'Jump' (it has Note, Count, Level, Flag, Ping, Pair, Fail, "
         "Show, Remove)"},
        {"Button", "onClick", R"({"target": "@Canvas/Menu#Recorder", "operation": "Count", "argument": "two"})",
         "Button.onClick: element 0: Recorder.Count: argument 1: expected an integer"},
        {"Button", "onClick", R"({"target": "@Canvas/Nope#Recorder", "operation": "Ping"})",
         "Button.onClick: element 0: target: '@Canvas/Nope#Recorder' names no object"},
        {"Button", "onClick", R"({"target": "@Canvas/Menu#Slider", "operation": "Ping"})",
         "Button.onClick: element 0: target: '@Canvas/Menu' has no Slider component"},
        {"Button", "onClick", R"({"target": "@Canvas/Menu", "operation": "Ping"})",
         "Button.onClick: element 0: target: name a component, \"@Path/To/Object#Type\""},
        {"Button", "onClick", R"({"operation": "Ping"})", "Button.onClick: element 0: missing \"target\""},
        {"Button", "onClick", R"({"target": "@Canvas/Menu#Recorder"})", "Button.onClick: element 0: missing \"operation\""},
        {"Button", "onClick", R"({"target": "@Canvas/Menu#Recorder", "operation": "Count"})",
         "Button.onClick: element 0: Recorder.Count takes an argument (int); give it one, as the event passes nothing"},
        {"Button", "onClick", R"({"target": "@Canvas/Menu#Recorder", "operation": "Ping", "argument": 1})",
         "Button.onClick: element 0: Recorder.Ping takes no argument, and the binding gives one"},
        {"Button", "onClick", R"({"target": "@Canvas/Menu#Recorder", "operation": "Pair", "argument": 1})",
         "Button.onClick: element 0: Recorder.Pair takes 2 arguments; a binding passes one at most"},
        {"Button", "onClick", R"({"target": "@Canvas/Menu#Recorder", "operation": "Ping", "args": []})",
         "Button.onClick: element 0: unknown key 'args' (a binding holds target, operation and argument)"},
        {"Button", "onClick", R"("Recorder.Ping")", "Button.onClick: element 0: expected {\"target\""},
        {"Slider", "onValueChanged", R"({"target": "@Canvas/Menu#Recorder", "operation": "Count"})",
         "Slider.onValueChanged: element 0: Recorder.Count takes an argument (int); give it one, as the event passes a float"},
        {"Toggle", "onValueChanged", R"({"target": "@Canvas/Menu#Recorder", "operation": "Level"})",
         "Toggle.onValueChanged: element 0: Recorder.Level takes an argument (float); give it one, as the event passes a bool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.binding);
        const std::string error = loadError(sceneWith(c.type, c.field, c.binding));
        // The place is checked apart from the fault, as it is the same for all cases: file first,
        // then the object that carries the binding, not the one it targets.
        EXPECT_THAT(error, StartsWith("content/scenes/Menu.json: Canvas/Control: "));
        EXPECT_THAT(error, HasSubstr(c.fault));
    }
    // Here the field itself has the wrong shape, an object instead of an array, so the message has
    // no element number. It is compared whole.
    EXPECT_EQ(loadError(R"({"objects": [{"name": "Play", "components": [{"type": "Button", "fields": {"onClick": {}}}]}]})"),
              "content/scenes/Menu.json: Play: Button.onClick: expected an array of bindings");
}

// The four bindings give an integer, no argument, an object reference, and a target that stands
// later in the scene than the binding itself.
TEST_F(BindingLoadTest, GoodBindingsLoadWithValuesReferencesAndForwardTargets) {
    for (const char* binding :
         {R"({"target": "@Canvas/Menu#Recorder", "operation": "Count", "argument": 3})",
          R"({"target": "@Canvas/Menu#Recorder", "operation": "Ping"})",
          R"({"target": "@Canvas/Menu#Recorder", "operation": "Remove", "argument": "@Canvas/Menu"})",
          R"({"target": "@Canvas/Later#Recorder", "operation": "Note", "argument": "points forward"})"}) {
        const std::string json = sceneWith("Button", "onClick", binding);
        auto data = Json::parse(json);
        // Appended to the canvas after Control, so the last binding names an object that comes
        // after it in the data. That load succeeds only if targets are looked up once the whole
        // scene is known. The other bindings simply ignore the extra object.
        data["objects"][0]["children"].push_back(Json::parse(R"({"name": "Later", "components": [{"type": "Recorder"}]})"));
        // An empty string means the scene loaded; otherwise the comparison prints the error beside
        // the binding.
        EXPECT_EQ(loadError(data.dump()), "") << binding;
    }
}

} // namespace
