#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {

template <class T>
class TypeBuilder;

// Plays one clip on the engine's AudioSystem. Volume, pitch and loop are taken when it
// starts playing (setVolume also reaches a clip that is playing). Play on a source that is playing starts the clip again from the start;
// switching the source off stops it. Without an AudioSystem it stays silent.
class AudioSource : public Component {
public:
    std::string clip;   // resource path under content/audio, without ".wav"; empty plays nothing
    float volume = 1.0f; // 0..1
    float pitch = 1.0f;  // playback rate (2 is an octave up), > 0
    bool loop = false;
    bool playOnAwake = true; // plays each time it is switched on

    static void describe(TypeBuilder<AudioSource>& b);

    void Play();
    void Stop();
    bool isPlaying() const;
    // Sets volume (held to 0..1; not a number gives 0), and a clip that is playing follows at
    // once, as a music track must when the player moves its slider.
    void setVolume(float value);

    void onEnable() override;
    void onDisable() override;

private:
    AudioMixer::VoiceId voice_ = 0;
};

} // namespace engine
