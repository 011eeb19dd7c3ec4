/*
 * Forms store addresses and hands them to an Android send intent or to the engine's URL opener.
 * awake has to run before the operations are used, because it loads the settings that all the
 * store addresses are built from. Share sends the two texts stored then, while RateUs and More
 * form their address anew at each call.
 */
#include "game/bridges/ShareGameLink.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/android/AndroidJavaClass.h"
#include "packages/android/JavaPlayer.h"

#include <utility>

namespace game {

using packages::android::AndroidJavaClass;
using packages::android::AndroidJavaObject;

void ShareGameLink::describe(engine::TypeBuilder<ShareGameLink>& b) {
    b.runtime("_subject", &ShareGameLink::_subject);
    b.runtime("_shareMessage", &ShareGameLink::_shareMessage);
    b.operation("Share", &ShareGameLink::Share);
    b.operation("RateUs", &ShareGameLink::RateUs);
    b.operation("More", &ShareGameLink::More);
    b.operation("CustomLink", &ShareGameLink::CustomLink);
}

void ShareGameLink::awake() {
    // Has to come first: appPage reads links_, and with an empty base the texts would start at
    // "/store" with no host before it.
    links_ = StoreLinks::load();
    _subject = appPage();
    _shareMessage = appPage();
}

void ShareGameLink::Share() {
    const AndroidJavaClass intentClass("android.content.Intent");
    const AndroidJavaObject intent("android.content.Intent");
    intent.Call("setAction", intentClass.GetStatic<std::string>("ACTION_SEND"));
    intent.Call("setType", "text/plain");
    intent.Call("putExtra", intentClass.GetStatic<std::string>("EXTRA_SUBJECT"), _subject);
    intent.Call("putExtra", intentClass.GetStatic<std::string>("EXTRA_TITLE"), _subject);
    // The link itself travels in EXTRA_TEXT; subject and title are extras that a receiving app may
    // ignore.
    intent.Call("putExtra", intentClass.GetStatic<std::string>("EXTRA_TEXT"), _shareMessage);
    // Started from the activity, so the intent needs no new-task flag, which Android asks for when
    // the start comes from another kind of context.
    packages::android::JavaPlayer::currentActivity().Call("startActivity", intent);
}

void ShareGameLink::RateUs() { engine::Engine::current().application().openURL(appPage()); }

void ShareGameLink::More() {
    const std::string page = links_.developerPage();
    // Only a missing developer number gives an empty page. A missing store base still gives a
    // non-empty one, which goes on to the opener.
    if (page.empty()) {
        engine::ComponentFaults::warnOnce(*this, "developerId", "no developer number in {}.json; the publisher's page is not opened",
                                          StoreLinks::kConfig);
        return;
    }
    engine::Engine::current().application().openURL(page);
}

void ShareGameLink::CustomLink(std::string link) { engine::Engine::current().application().openURL(link); }

std::string ShareGameLink::appPage() const { return links_.appPage(engine::Engine::current().application().identifier()); }

} // namespace game
