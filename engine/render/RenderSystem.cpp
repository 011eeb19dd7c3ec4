/*
 * Draws a frame in layers: the cameras one after another into the smoothing target or the window,
 * then the UI, the overlays and the frame-time readout through one painter. For each view the mesh
 * renderers become queue entries, the queue groups them into batches, and a shared stream buffer
 * feeds their instances to the draw calls. Shadow passes, views into textures and the cameras' own
 * views reuse the same queue and renderer list, so each must be drawn before the next is gathered.
 * Drawing needs a completed start(), and shutdown() frees the GL objects with the context current.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/render/CameraHook.h"
#include "engine/render/EffectsRenderer.h"
#include "engine/render/DriverHeap.h"
#include "engine/render/FrameTimeOverlay.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlMesh.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlRenderTarget.h"
#include "engine/render/GlStreamBuffer.h"
#include "engine/render/LitPrograms.h"
#include "engine/render/LiveComponents.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/FrameSmoothing.h"
#include "engine/render/RasterHandOff.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/ScreenPainter.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/SkyPass.h"
#include "engine/render/UiRenderer.h"
#include "engine/loop/Engine.h"
#include "engine/platform/WindowSystem.h"
#include "engine/scene/SceneObject.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTextureUnit = 0;
// Must differ from kTextureUnit: a surface with both its own and a projected texture has the two
// bound at once.
constexpr int kProjectedUnit = 1;
constexpr const char* kMainTexture = "_MainTex";
constexpr const char* kColor = "_Color";
constexpr const char* kTextureTransform = "_MainTex_ST";
constexpr const char* kEmission = "_EmissionColor";
constexpr glm::vec4 kUntransformedTexture{1.0f, 1.0f, 0.0f, 0.0f};

// The camera's rect in pixels: x, y, width, height, clipped to the screen.
glm::ivec4 pixelRect(const glm::vec4& rect, glm::ivec2 screen) {
    const glm::vec2 size(screen);
    // Clamping the corners, not the size, cuts off what lies outside: x -0.5 with width 1 covers 0
    // to 0.5. A rect wholly off the screen ends up with no area, and drawCamera skips it.
    const glm::vec2 min = glm::clamp(glm::vec2(rect.x, rect.y), 0.0f, 1.0f) * size;
    const glm::vec2 max = glm::clamp(glm::vec2(rect.x + rect.z, rect.y + rect.w), 0.0f, 1.0f) * size;
    // Rounding edges instead of widths makes neighbours meet without a gap: on 1001 pixels, halves
    // split at 500.5 become 0 to 501 and 501 to 1001.
    const glm::ivec2 from(std::lround(min.x), std::lround(min.y));
    const glm::ivec2 to(std::lround(max.x), std::lround(max.y));
    return {from, to - from};
}

// glClear obeys the scissor the caller left: drawCamera confines it to the camera's rect, while
// renderToTexture turns it off to clear the whole target.
void clearFor(const RenderSystem::View& view) {
    if (view.clear == CameraClearFlags::Nothing) return;
    // glClear leaves depth alone while depth writes are masked, so an earlier pass that switched
    // them off would otherwise defeat the clear.
    glDepthMask(GL_TRUE);
    // Flags that ask for neither colour nor sky clear depth alone, which keeps the picture of the
    // cameras before and draws on top of it.
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    if (view.clear == CameraClearFlags::SolidColor || view.clear == CameraClearFlags::Skybox) {
        glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    glClear(bits);
}

} // namespace

RenderSystem::RenderSystem(Window& window, std::filesystem::path contentDir)
    : window_(window), meshes_(contentDir), textures_(contentDir), fonts_(contentDir) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::start() {
    DriverHeap::keepFreedMemory();
    lit_ = std::make_unique<LitPrograms>();
    sky_ = std::make_unique<SkyPass>();
    lighting_ = std::make_unique<SceneLighting>();
    instances_ = std::make_unique<GlStreamBuffer>();
    // The effects keep drawing through the stream buffer given here, so it has to exist first.
    effects_ = std::make_unique<EffectsRenderer>(*instances_);
    overlay_ = std::make_unique<FrameTimeOverlay>();
    painter_ = std::make_unique<ScreenPainter>();
    // started() looks at ui_, so an exception from a step above leaves it null and the renderer
    // draws nothing.
    ui_ = std::make_unique<UiRenderer>(textures_, fonts_);
    if (auto* window = Engine::current().get<WindowSystem>()) window->addListener(*this);
    smoothing_ = FrameSmoothing::choose(window_.antiAliasing());
    handOff_ = std::make_unique<RasterHandOff>(FrameSmoothing::softwareRasteriser(window_.glDescription()));
    Log::info("renderer: {} ({} driver{}{})", window_.glDescription(), window_.driver(), window_.vsync() ? ", vsync" : "",
              smoothing_ ? ", " + smoothing_->description() : "");
}

void RenderSystem::shutdown() {
    if (auto* window = Engine::current().get<WindowSystem>()) window->removeListener(*this);
    // GL deletes objects in whichever context is current, so this comes before the first reset.
    window_.makeCurrent();
    glMeshes_.clear();
    // Goes before instances_, which it was built on; likewise ui_ goes before textures_ is
    // cleared. Resetting ui_ also makes started() false, so a late render() does nothing.
    effects_.reset();
    instances_.reset();
    ui_.reset();
    painter_.reset();
    textures_.clear();
    overlay_.reset();
    sky_.reset();
    smoothing_.reset();
    lit_.reset();
    lighting_.reset();
    // The lists hold plain pointers, so clearing them forgets the hooks and overlays without
    // destroying them.
    hooks_.clear();
    overlays_.clear();
}

void RenderSystem::render(float) {
    if (!started()) return;
    const Clock::time_point start = Clock::now();
    // Zero on the first frame, when there is no earlier start to measure from. Afterwards it spans
    // the previous frame from start to start, which matches lastRenderSeconds_, still holding that
    // same frame's drawing time when both go to the overlay.
    const float frameSeconds = lastFrame_ == Clock::time_point{} ? 0.0f : std::chrono::duration<float>(start - lastFrame_).count();
    lastFrame_ = start;
    // The swap of the last frame belongs to its drawing: a software driver does most of it there.
    overlay_->addFrame(frameSeconds, lastRenderSeconds_);
    drawFrame();
    lastRenderSeconds_ = std::chrono::duration<float>(Clock::now() - start).count() + window_.lastSwapSeconds();
}

void RenderSystem::keyChanged(KeyCode key, bool down) {
    // Acts on the press alone; toggling on the release as well would undo it.
    if (key == KeyCode::F3 && down) frameTimeShown_ = !frameTimeShown_;
}

void RenderSystem::drawFrame() {
    // Checked here as well as in render(), because captureFrame() comes straight to this method.
    if (!started()) return;
    const glm::ivec2 screen = window_.drawableSize();
    if (smoothing_ && !smoothing_->beginFrame(screen)) {
        Log::error("the renderer cannot draw into a frame of {} x {} pixels to smooth it; drawing without anti-aliasing", screen.x, screen.y);
        // Dropping the smoother makes bindFrame() choose the window from now on, and the message
        // is not repeated every frame.
        smoothing_.reset();
    }
    bindFrame();
    glViewport(0, 0, screen.x, screen.y);
    // The last camera of the previous frame left its scissor on, which would limit the clear below
    // to that camera's rect.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Leaves black wherever no camera's rect reaches.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Has to precede the frame's first write: shadow passes, hooks' views and camera views all put
    // their instances into this buffer.
    instances_->beginFrame();
    surfaceDraws_ = 0;
    for (const Camera* camera : Camera::allCameras()) drawCamera(*camera, screen);
    // Published once the cameras are done, so overlays drawn below already read this frame's total
    // and not a half-counted one.
    lastFrameSurfaceDraws_ = surfaceDraws_;
    // Comes before the painter, so the UI and overlays are drawn over the smoothed picture and are
    // not smoothed themselves.
    if (smoothing_) smoothing_->finish();
    painter_->begin(screen);
    ui_->draw(Engine::current(), *painter_);
    // A copy: an overlay may remove itself while it draws.
    for (ScreenOverlay* overlay : std::vector<ScreenOverlay*>(overlays_)) overlay->drawOverlay(*painter_, screen);
    if (frameTimeShown_) overlay_->draw(*painter_);
    painter_->end();
}

void RenderSystem::drawCamera(const Camera& camera, glm::ivec2 screen) {
    const glm::ivec4 area = pixelRect(camera.rect, screen);
    // Also guards the aspect ratio below from a division by zero.
    if (area.z <= 0 || area.w <= 0) return;
    View view;
    view.view = camera.viewMatrix();
    // The aspect follows the clipped pixels, not the window: half the width of 1280 x 720 gives
    // 640 / 720, about 0.89.
    view.projection = camera.projectionMatrix(static_cast<float>(area.z) / static_cast<float>(area.w));
    view.cullingMask = camera.cullingMask;
    view.background = camera.backgroundColor;
    view.clear = camera.clearFlags;
    // The two callbacks work as a pair: the first fills queue_ with casters and the second draws
    // what it finds there. They must run inside this call, since a hook's view or drawView() below
    // refills the queue, and the first refers to the local view.
    lighting_->beginCamera(view.view, view.projection,
                           {[this, &view](const glm::mat4& lightViewProjection, float smallestRadius) {
                                return gatherShadowCasters(lightViewProjection, smallestRadius, view.cullingMask);
                            },
                            [this] { drawShadowCasters(); }});
    // A copy: a hook may remove itself while it is told.
    for (CameraHook* hook : std::vector<CameraHook*>(hooks_)) hook->beforeCameraRenders(camera, view, *this);
    // A hook that called renderToTexture() left framebuffer 0 bound and the scissor off, so
    // target, viewport and scissor are all set after the hooks.
    bindFrame();
    glViewport(area.x, area.y, area.z, area.w);
    // The viewport does not limit glClear; without the scissor, this camera's clear would wipe the
    // pictures of the others.
    glScissor(area.x, area.y, area.z, area.w);
    glEnable(GL_SCISSOR_TEST);
    drawView(view);
}

void RenderSystem::bindFrame() {
    if (smoothing_) smoothing_->bindTarget();
    else glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderSystem::renderToTexture(RenderTexture& target, const View& view) {
    // Created on the first drawing. Until then target_ is null, and queueRenderer() leaves the
    // projection off surfaces that show this texture.
    if (!target.target_) target.target_ = std::make_unique<GlRenderTarget>(target.size());
    target.target_->bind();
    // When a hook runs for a second camera, the first one's scissor is still on.
    glDisable(GL_SCISSOR_TEST);
    drawView(view);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderSystem::drawView(const View& view) {
    clearFor(view);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Surfaces are drawn from both sides: planes are seen from below, and mirrored views turn
    // every triangle's winding around.
    glDisable(GL_CULL_FACE);
    // A callback rather than one set of uniforms, because the programs a view needs come from its
    // batches' keys. It holds view by reference, so it is good only while this view is being
    // drawn.
    lit_->beginView([this, &view](GlProgram& program) { setViewUniforms(program, view); });
    // The clip plane alone marks a view as mirrored; such a view gets the clipping feature and its
    // own lighting features, and goes without effects.
    const bool mirrored = view.clipPlane != View::kNoClipPlane;
    const unsigned viewFeatures = (mirrored ? LitPrograms::Clipped : 0u) | lighting_->features(mirrored);
    const glm::mat4 viewProjection = view.projection * view.view;
    const Frustum frustum(viewProjection);
    queue_.clear();
    LiveComponents<MeshRenderer>::collect(renderers_);
    for (MeshRenderer* renderer : renderers_) {
        // With skip left null, no renderer matches it and the layer mask alone decides.
        if (renderer == view.skip || !Camera::layerInMask(view.cullingMask, renderer->sceneObject().layer())) continue;
        queueRenderer(*renderer, viewFeatures, frustum, viewProjection);
    }
    queue_.build();
    const std::span<const DrawQueue::Instance> instances = queue_.instances();
    if (!instances.empty()) {
        // All instances go up in one write; each batch then finds its own at offset + first *
        // sizeof(Instance), so a batch with first 3 starts three instances in.
        const std::size_t offset = instances_->write(instances.data(), instances.size_bytes(), sizeof(DrawQueue::Instance));
        for (const DrawQueue::Batch& batch : queue_.batches()) {
            drawBatch(batch, offset);
            handOff_->drew();
        }
        handOff_->passDone();
        surfaceDraws_ += static_cast<int>(queue_.batches().size());
    }
    // Drawn after the surfaces, so it relies on the depth they left to stay behind them.
    if (view.clear == CameraClearFlags::Skybox) sky_->draw(view.view, view.projection);
    // Mirrored views leave the effects out: they have no clip plane to cut them at the mirror.
    if (view.clipPlane == View::kNoClipPlane) effects_->draw(view.view, viewProjection, view.cullingMask);
    // Keeps later buffer bindings from altering the vertex array of the last mesh drawn.
    glBindVertexArray(0);
}

void RenderSystem::setViewUniforms(GlProgram& program, const View& view) {
    program.set("uViewProjection", view.projection * view.view);
    // The default plane (0, 0, 0, 1) gives dot(plane, (p, 1)) = 1 for every point, so nothing is
    // cut.
    program.set("uClipPlane", view.clipPlane);
    program.set("uTexture", kTextureUnit);
    program.set("uProjectedTexture", kProjectedUnit);
    lighting_->setUniforms(program);
}

std::span<const std::byte> RenderSystem::gatherShadowCasters(const glm::mat4& lightViewProjection, float smallestRadius,
                                                              int32_t cullingMask) {
    const Frustum box(lightViewProjection);
    queue_.clear();
    LiveComponents<MeshRenderer>::collect(renderers_);
    // drawsStandIn is what the last queueRenderer() call for this renderer left, since the shadow
    // pass does not look up textures itself.
    for (MeshRenderer* renderer : renderers_) {
        // Stand-ins are unlit: they cast nothing (the views say why they stand in).
        if (renderer->drawsStandIn || !renderer->material || renderer->shadowCastingMode == ShadowCastingMode::Off ||
            !Camera::layerInMask(cullingMask, renderer->sceneObject().layer()))
            continue;
        const Mesh* mesh = meshes_.find(renderer->mesh);
        if (!mesh) continue;
        const glm::mat4 model = renderer->transform().localToWorldMatrix();
        // The determinant is the product of the three scales, negative for a mirrored object,
        // hence fabs. A uniform scale of 0.001 gives 1e-9 and still casts; a single scale of 0
        // gives 0 and is skipped.
        if (std::fabs(glm::determinant(glm::mat3(model))) < 1e-12f) continue;
        const GlMesh* surface = uploaded(*mesh);
        const Frustum::Sphere bounds = surface->bounds().transformed(model);
        if (bounds.radius < smallestRadius || box.classify(bounds) == Frustum::Side::Outside) continue;
        // Only the mesh is set, because depth needs no material or texture: objects of one mesh
        // share a batch even when they look different.
        DrawQueue::Key key;
        key.mesh = surface;
        // Normals play no part in a depth-only pass, so the identity spares the inverse that
        // queueRenderer() computes.
        queue_.add(key, (lightViewProjection * glm::vec4(bounds.centre, 1.0f)).z, {model, glm::mat3(1.0f)});
    }
    queue_.build();
    queue_.describe(casterBytes_);
    // The span points into a member, so it holds only until the next gathering rewrites it.
    return casterBytes_;
}

void RenderSystem::drawShadowCasters() {
    const std::span<const DrawQueue::Instance> instances = queue_.instances();
    if (instances.empty()) return;
    const std::size_t offset = instances_->write(instances.data(), instances.size_bytes(), sizeof(DrawQueue::Instance));
    for (const DrawQueue::Batch& batch : queue_.batches()) {
        static_cast<const GlMesh*>(batch.key.mesh)->draw(*instances_, offset + batch.first * sizeof(DrawQueue::Instance), batch.count);
        handOff_->drew();
    }
    handOff_->passDone();
    // Shadow batches count as surface draws, too.
    surfaceDraws_ += static_cast<int>(queue_.batches().size());
    glBindVertexArray(0);
}

RenderSystem::Surface RenderSystem::surfaceOf(const MeshRenderer& renderer) {
    Surface surface;
    const Mesh* mesh = meshes_.find(renderer.mesh);
    // The first reason found is kept: the checks below write theirs only while this is empty.
    if (!mesh) surface.standInReason = "mesh '" + renderer.mesh + "' is missing";
    // The library must hold "Box", since its result is dereferenced unchecked. A missing mesh thus
    // still has bounds to cull and a shape to show.
    surface.mesh = uploaded(mesh ? *mesh : *meshes_.find("Box"));
    surface.material = renderer.material.get();
    if (!surface.material) {
        if (surface.standInReason.empty()) surface.standInReason = "it has no material";
        return surface;
    }
    if (const std::string& texture = surface.material->texture(kMainTexture); !texture.empty()) {
        surface.texture = textures_.find(texture);
        if (!surface.texture && surface.standInReason.empty())
            surface.standInReason = "texture '" + texture + "' of material '" + surface.material->path() + "' cannot be read";
    }
    return surface;
}

void RenderSystem::queueRenderer(MeshRenderer& renderer, unsigned viewFeatures, const Frustum& frustum,
                                 const glm::mat4& viewProjection) {
    const glm::mat4 model = renderer.transform().localToWorldMatrix();
    const glm::mat3 linear(model);
    // A scale of zero squashes the object flat out of sight; its normals have no inverse.
    if (std::fabs(glm::determinant(linear)) < 1e-12f) return;
    // Comes before culling, which needs the mesh's bounds. So a missing resource is reported, and
    // the mesh uploaded, even for an object out of view.
    const Surface surface = surfaceOf(renderer);
    const bool standIn = !surface.standInReason.empty();
    if (standIn && !renderer.drawsStandIn)
        Log::error("MeshRenderer on '{}' draws in magenta: {}", renderer.sceneObject().path(), surface.standInReason);
    renderer.drawsStandIn = standIn;
    const Frustum::Sphere bounds = surface.mesh->bounds().transformed(model);
    if (frustum.classify(bounds) == Frustum::Side::Outside) return;

    const MeshRenderer::ProjectedTexture& projected = renderer.projectedTexture();
    const bool textured = !standIn && surface.texture;
    const bool projects = !standIn && projected.texture && projected.texture->target_;
    // With a perspective projection, w is the distance of the sphere's centre along the view
    // direction.
    const float depth = (viewProjection * glm::vec4(bounds.centre, 1.0f)).w;
    DrawQueue::Key key;
    // depth - radius is the sphere's nearest point: centre at 75 with radius 10 gives 65. It turns
    // negative when the sphere reaches behind the eye.
    key.program = lighting_->surfaceFeatures(viewFeatures, depth - bounds.radius, renderer.receiveShadows) |
                  (textured ? LitPrograms::Textured : 0u) | (projects ? LitPrograms::Projected : 0u);
    key.material = standIn ? nullptr : surface.material;
    key.texture = textured ? surface.texture : nullptr;
    key.mesh = surface.mesh;
    // The projection's matrix and strength are uniforms, the same for a whole batch, so the
    // renderer's own address in the key keeps it from sharing one. drawBatch() reads both back
    // through this pointer.
    key.alone = projects ? &renderer : nullptr;
    key.standIn = standIn;
    // Under uneven scale the model matrix would tilt normals; the inverse transpose corrects that,
    // scaling x by 0.5 where the model scales it by 2. The determinant test above ensures that the
    // inverse exists.
    queue_.add(key, depth, {model, glm::inverseTranspose(linear)});
}

void RenderSystem::drawBatch(const DrawQueue::Batch& batch, std::size_t instancesOffset) {
    const DrawQueue::Key& key = batch.key;
    GlProgram& program = lit_->use(key.program);
    const auto* material = static_cast<const Material*>(key.material);
    const glm::vec4 color = key.standIn || !material ? kStandInColor : material->color(kColor);
    // Only the colour is converted from sRGB to linear; alpha is passed on unchanged.
    program.set("uColor", glm::vec4(SceneLighting::linear(glm::vec3(color)), color.a));
    program.set("uLit", key.standIn ? 0.0f : 1.0f);
    // A program keeps its uniforms from one batch to the next, so transform and emission are set
    // even when the material has none; otherwise the previous batch's values would show on this
    // surface.
    const bool painted = !key.standIn && material;
    program.set("uTextureTransform", painted && material->hasColor(kTextureTransform) ? material->color(kTextureTransform) : kUntransformedTexture);
    program.set("uEmission", painted && material->hasColor(kEmission) ? SceneLighting::linear(glm::vec3(material->color(kEmission))) : glm::vec3(0.0f));
    if (key.texture) static_cast<const GlTexture*>(key.texture)->bind(kTextureUnit);
    if (key.alone) {
        const MeshRenderer::ProjectedTexture& projected = static_cast<const MeshRenderer*>(key.alone)->projectedTexture();
        // target_ can be used unchecked: queueRenderer() fills key.alone only when the projected
        // texture has one.
        projected.texture->target_->color().bind(kProjectedUnit);
        program.set("uTextureFromWorld", projected.textureFromWorld);
        program.set("uProjectedStrength", std::clamp(projected.strength, 0.0f, 1.0f));
    }
    static_cast<const GlMesh*>(key.mesh)->draw(*instances_, instancesOffset + batch.first * sizeof(DrawQueue::Instance), batch.count);
}

// Uploads a mesh at its first use, so a GL context must be current. The mesh's address is the key,
// so it must not move while its entry lives. The returned pointer stays valid until shutdown(),
// even as the map grows, and also serves as the batching key.
const GlMesh* RenderSystem::uploaded(const Mesh& mesh) {
    auto& slot = glMeshes_[&mesh];
    if (!slot) slot = std::make_unique<GlMesh>(mesh);
    return slot.get();
}

ScreenCapture RenderSystem::captureFrame() {
    // Draws without going through render(), so the frame timing stays untouched, but the surface
    // draw count is renewed.
    drawFrame();
    glFinish();
    // Read before any swap, because the back buffer's contents are undefined after one.
    return ScreenCapture::read(window_.drawableSize());
}

std::string RenderSystem::capture(const std::filesystem::path& file) { return captureFrame().writePng(file); }

// Only the address is kept, so the overlay must be removed before it is destroyed. Adding it twice
// draws it twice.
void RenderSystem::addOverlay(ScreenOverlay& overlay) { overlays_.push_back(&overlay); }

void RenderSystem::removeOverlay(ScreenOverlay& overlay) {
    // Takes out every entry for this overlay and does nothing if there is none, so removing it
    // twice is harmless.
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), &overlay), overlays_.end());
}

void RenderSystem::addCameraHook(CameraHook& hook) { hooks_.push_back(&hook); }

// drawCamera() walks a copy of the list, so a hook removed by another during that walk is still
// told once more and must outlive it.
void RenderSystem::removeCameraHook(CameraHook& hook) { hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), &hook), hooks_.end()); }

} // namespace engine
