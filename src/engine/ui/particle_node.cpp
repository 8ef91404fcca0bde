/*
 * Drives a particle system from the node tree. Play, Stop and Emit change the system and then wake
 * the node, Tick advances it, and DrawSelf turns the live particles into triangles. The emitter's
 * place and direction are copied from the node's transform before particles can be born, so a
 * moved node never emits from its old place.
 */
#include "engine/ui/particle_node.h"

#include <SDL.h>

#include <cmath>

#include "engine/ambient_scope.h"
#include "engine/resources.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_context.h"

namespace marchbrute::engine::ui {

ParticleNode::ParticleNode(std::string name, ParticleSettings settings)
    : Node(std::move(name)), system_(std::move(settings)) {
    SetSizeDelta({0, 0});
}

void ParticleNode::SyncEmitter() {
    const Affine2 m = LocalToWorld();
    // The local origin is the pivot. The direction goes through ApplyVector, as a direction must
    // turn with the node but not shift with it.
    system_.SetPosition(m.Apply({0, 0}));
    system_.SetDirection(m.ApplyVector({0, 1}));
}

void ParticleNode::Wake() {
    if (Canvas* canvas = GetCanvas())
        canvas->AddTicker(this);
    MarkDirty();
}

void ParticleNode::Play() {
    SyncEmitter();
    system_.Play();
    Wake();
}

void ParticleNode::Stop(bool clear) {
    system_.Stop(clear);
    // Stopping needs a wake too: the last particles must fly on, or a cleared picture must be
    // redrawn.
    Wake();
}

void ParticleNode::Emit(int count) {
    SyncEmitter();
    system_.Emit(count);
    Wake();
}

void ParticleNode::OnDisable() {
    system_.Stop(true);
}

bool ParticleNode::Tick(double delta) {
    if (!IsActiveInHierarchy())
        return false;
    SyncEmitter();
    system_.Update(delta * timeScale_);
    if (system_.IsPlaying() && system_.Settings().looping) {
        // An emitter that goes on for as long as it is shown is ambient animation.
        AmbientScope ambient;
        MarkDirty();
    } else {
        MarkDirty();
    }
    return system_.IsAlive();
}

void ParticleNode::DrawSelf(DrawContext& context, const Affine2& /*toPixels*/) {
    if (system_.ParticleCount() == 0 || !context.canvas || !context.resources)
        return;
    Resources* resources = context.resources;
    const Sprite* sprite = sprite_;
    if (sprite && resources->Textures()) {
        system_.SetTextureProvider([resources, sprite](float pixelSize) {
            // Rounded up, so a size of 23.2 asks for 24 pixels and the picture isn't enlarged.
            const int px = static_cast<int>(std::ceil(pixelSize));
            return resources->Textures()->Get(*sprite, px, px);
        });
    } else {
        system_.SetTexture(resources->SoftDot());
    }
    // Build first: the vertices and indices read below are its result.
    SDL_Texture* texture = system_.BuildGeometry(context.canvas->CanvasToPixels(), context.alpha);
    const auto& vertices = system_.Vertices();
    const auto& indices = system_.Indices();
    context.DrawTriangles(texture, system_.IsAdditive(), vertices.data(),
                          static_cast<int>(vertices.size()), indices.data(),
                          static_cast<int>(indices.size()));
}

}  // namespace marchbrute::engine::ui
