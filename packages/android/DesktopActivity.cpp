/*
 * Carries out the game's share request on the desktop. An intent filled through DesktopIntent's
 * Java methods arrives at startActivity, which checks it, offers its text to SDL's clipboard and
 * logs the outcome.
 */
#include "packages/android/DesktopActivity.h"

#include "engine/core/Log.h"
#include "packages/android/DesktopIntent.h"
#include "packages/android/JavaClass.h"

#include <SDL.h>

namespace packages::android {

std::shared_ptr<JavaClass> DesktopActivity::javaClass() {
    auto activity = std::make_shared<JavaClass>(std::string(kClassName));
    activity->method("startActivity", {JavaKind::Object}, JavaKind::Void, [](JavaInstance* self, const JavaArguments& a) -> JavaValue {
        instanceAs<DesktopActivity>(self).startActivity(instanceAs<DesktopIntent>(std::get<JavaObject>(a[0]).get()));
        return {};
    });
    return activity;
}

void DesktopActivity::startActivity(const DesktopIntent& intent) const {
    const std::string* text = intent.extra(DesktopIntent::kExtraText);
    // All three must fit: with the type "text/html", or with a subject but no EXTRA_TEXT, the
    // intent ends here. An empty text still passes, since extra() gives null just for a missing
    // one.
    if (intent.action() != DesktopIntent::kActionSend || intent.type() != "text/plain" || !text) {
        engine::Log::info("startActivity: nothing on the desktop handles the intent '{}' ({})", intent.action(), intent.type());
        return;
    }
    // Without a window there is no clipboard to put it on.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        engine::Log::info("share (no clipboard without a window): {}", *text);
        return;
    }
    // SDL answers 0 for success; on failure the text still reaches the log.
    if (SDL_SetClipboardText(text->c_str()) != 0) {
        engine::Log::warning("share: the clipboard refused the text ({}): {}", SDL_GetError(), *text);
        return;
    }
    engine::Log::info("share (on the clipboard): {}", *text);
}

} // namespace packages::android
