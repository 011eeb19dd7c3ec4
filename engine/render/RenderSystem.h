#pragma once

#include "engine/input/InputListener.h"
#include "engine/loop/System.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/TextureLibrary.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class CameraHook;
class EffectsRenderer;
class FrameTimeOverlay;
class Frustum;
class GlMesh;
class GlProgram;
class GlStreamBuffer;
class GlTexture;
class LitPrograms;
class Material;
class MeshRenderer;
class FrameSmoothing;
class RasterHandOff;
class RenderTexture;
class ScreenOverlay;
class SceneLighting;
class ScreenPainter;
class SkyPass;
class UiRenderer;
class Window;

// The OpenGL renderer, a small forward one: at frame step 7 every active and enabled camera,
// in depth order, draws the active and enabled mesh renderers on its layers into its rect of
// the window, lit by the directional lights, a sky-and-ground ambient term, the sun's shadows
// and the scene's fog (SceneLighting, which draws the shadow map first), then the sky behind
// them for a camera that clears to it (SkyPass). Hooks (reflections) are told before each
// camera draws. Then the UI is drawn over the world
// (UiRenderer), then the overlays (the on-screen driving buttons); F3 shows the frame-time
// readout on top of everything.
// Headless runs have no RenderSystem at all: the components are plain data without it.
class RenderSystem : public System, public InputListener {
public:
    // Everything a view of the world needs to be drawn.
    struct View {
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};
        // The plane that clips nothing.
        static constexpr glm::vec4 kNoClipPlane{0.0f, 0.0f, 0.0f, 1.0f};
        // Only what lies on the positive side (dot(plane, (p, 1)) >= 0) is drawn.
        glm::vec4 clipPlane = kNoClipPlane;
        int32_t cullingMask = -1;
        glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};
        CameraClearFlags clear = CameraClearFlags::SolidColor;
        // A renderer left out of this view (the mirror in its own reflection).
        const MeshRenderer* skip = nullptr;
    };

    static constexpr glm::vec4 kStandInColor{1.0f, 0.0f, 1.0f, 1.0f};

    // Draws into window with its context; reads meshes and textures from contentDir.
    RenderSystem(Window& window, std::filesystem::path contentDir);
    ~RenderSystem() override;

    std::string_view systemName() const override { return "render"; }
    void start() override;
    void shutdown() override;
    void render(float interpolation) override;
    void keyChanged(KeyCode key, bool down) override;

    // Draws the frame again as the world stands now and reads it back.
    ScreenCapture captureFrame();
    // The same, written to a PNG file; returns what went wrong, or empty.
    std::string capture(const std::filesystem::path& file);

    void addCameraHook(CameraHook& hook);
    void removeCameraHook(CameraHook& hook);
    // Draws the world as view sees it into target (a hook's work).
    void renderToTexture(RenderTexture& target, const View& view);

    // Drawn after the UI each frame, in the order added.
    void addOverlay(ScreenOverlay& overlay);
    void removeOverlay(ScreenOverlay& overlay);

    // The fonts texts are drawn in.
    FontLibrary& fonts() { return fonts_; }
    // What overlays label their shapes with (UiRenderer::drawLabel), from their drawOverlay.
    UiRenderer& ui() { return *ui_; }

    void showFrameTime(bool shown) { frameTimeShown_ = shown; }
    bool frameTimeShown() const { return frameTimeShown_; }
    // Seconds the last frame's drawing took, the window's swap included.
    float lastRenderSeconds() const { return lastRenderSeconds_; }
    // Draw calls of the world's surfaces in the last frame, every view counted (a batch of
    // instances is one).
    int lastFrameSurfaceDraws() const { return lastFrameSurfaceDraws_; }

private:
    // What a renderer is drawn with this time.
    struct Surface {
        const GlMesh* mesh = nullptr;
        const Material* material = nullptr;
        const GlTexture* texture = nullptr;
        // Why the magenta stand-in is drawn, or empty.
        std::string standInReason;
    };

    // False when start failed (the driver refused a shader: logged by the engine); nothing is
    // drawn then.
    bool started() const { return ui_ != nullptr; }
    void drawFrame();
    // Directs drawing into the frame the cameras draw into: the window's, or the one the
    // anti-aliasing smooths onto it.
    void bindFrame();
    void drawCamera(const Camera& camera, glm::ivec2 screen);
    void drawView(const View& view);
    // Queues the renderer's surface unless it lies outside the view. viewFeatures: the
    // LitPrograms features every surface of the view needs (its clip plane).
    void queueRenderer(MeshRenderer& renderer, unsigned viewFeatures, const Frustum& frustum, const glm::mat4& viewProjection);
    // Draws a batch of the queue, whose instances start at instancesOffset in instances_.
    void drawBatch(const DrawQueue::Batch& batch, std::size_t instancesOffset);
    Surface surfaceOf(const MeshRenderer& renderer);
    const GlMesh* uploaded(const Mesh& mesh);
    void setViewUniforms(GlProgram& program, const View& view);
    // The shadow casters of a camera's view (lit surfaces on its layers that cast, none smaller
    // than smallestRadius) into the queue, batched like a view (a caster's batch is its mesh);
    // gives what the queue holds (DrawQueue::describe).
    std::span<const std::byte> gatherShadowCasters(const glm::mat4& lightViewProjection, float smallestRadius, int32_t cullingMask);
    // Draws the casters gathered into the queue, with the depth-only program in use.
    void drawShadowCasters();

    Window& window_;
    MeshLibrary meshes_;
    TextureLibrary textures_;
    FontLibrary fonts_;
    std::map<const Mesh*, std::unique_ptr<GlMesh>> glMeshes_;
    std::unique_ptr<LitPrograms> lit_;
    std::unique_ptr<SkyPass> sky_;
    // How the world's frame is smoothed; null: not at all.
    std::unique_ptr<FrameSmoothing> smoothing_;
    std::unique_ptr<RasterHandOff> handOff_;
    std::unique_ptr<SceneLighting> lighting_;
    // Kept from view to view, so that a steady frame allocates nothing.
    std::vector<MeshRenderer*> renderers_;
    DrawQueue queue_;
    std::vector<std::byte> casterBytes_;
    std::unique_ptr<GlStreamBuffer> instances_;
    std::unique_ptr<EffectsRenderer> effects_;
    std::unique_ptr<FrameTimeOverlay> overlay_;
    std::unique_ptr<ScreenPainter> painter_;
    std::unique_ptr<UiRenderer> ui_;
    std::vector<CameraHook*> hooks_;
    std::vector<ScreenOverlay*> overlays_;
    bool frameTimeShown_ = false;
    float lastRenderSeconds_ = 0.0f;
    int surfaceDraws_ = 0;
    int lastFrameSurfaceDraws_ = 0;
    std::chrono::steady_clock::time_point lastFrame_{};
};

} // namespace engine
