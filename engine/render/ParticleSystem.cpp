/*
 * Emits, moves and draws short-lived square particles. LateUpdate hands the frame's time to
 * Simulate, which ages and moves the living particles first and then emits new ones through Emit,
 * so a newcomer stays at age 0 until the next step. Play resets the emission clock that Simulate
 * advances, while GetBounds and Render only read the resulting particles.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace qm {
namespace {

// Sums of frame steps: a moment reached within this is reached.
constexpr double kTimeEpsilon = 1e-6;
// Cycles shorter than this would never end a frame.
constexpr double kMinDuration = 1e-3;

// One white pixel, tinted and stretched into every particle's square.
const Texture& WhitePixel() {
    // Created on first use and then shared by all particle systems.
    static const std::shared_ptr<Texture> pixel = [] {
        const uint8_t white[4] = {255, 255, 255, 255};
        return Texture::FromRGBA(1, 1, white, "particle pixel");
    }();
    return *pixel;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

float RandomBetween(float lo, float hi) {
    // Equal ends draw no random number, so a fixed value does not advance the random sequence.
    // Ends given in the wrong order are swapped.
    return lo == hi ? lo : Random::Range(std::min(lo, hi), std::max(lo, hi));
}

} // namespace

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

// Particles still alive from an earlier run are kept; only the emission state is reset.
void ParticleSystem::Play() {
    playing_ = true;
    played_ = true;
    time_ = 0;
    cycleStart_ = std::max(0.f, startDelay);
    burstDone_ = false;
    emitCarry_ = 0;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::LateUpdate() {
    Simulate(world().clock().deltaTime);
    // played_ stays true after Stop, so an emitter that has not been started yet is not destroyed
    // for having no particles.
    if (destroyWhenDone && played_ && !isAlive()) world().Destroy(gameObject());
}

void ParticleSystem::Emit(int n) {
    for (int i = 0; i < n; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    // Particles over the limit are dropped, not emitted later when room appears.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    const Transform& t = transform();
    Particle p;
    p.position = worldSpace ? t.position().xy() : Vec2{};
    p.lifetime = std::max(1e-3f, RandomBetween(startLifetimeMin, startLifetimeMax));
    float speed = RandomBetween(startSpeedMin, startSpeedMax);
    float angle = spread == 0 ? direction : direction + Random::Range(-spread / 2, spread / 2);
    angle += t.rotation();
    // Mirroring comes after the rotation so that it flips the turned angle: 30 degrees becomes
    // 150, which reverses the horizontal speed and keeps the vertical.
    if (t.lossyScale().x < 0) angle = 180 - angle;
    float rad = angle * kDegToRad;
    p.velocity = {std::cos(rad) * speed, std::sin(rad) * speed};
    int lo = std::min(startSizeMin, startSizeMax), hi = std::max(startSizeMin, startSizeMax);
    p.size = std::max(1, lo == hi ? lo : Random::Range(lo, hi + 1));
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dtIn) {
    double dt = std::max(0.f, dtIn);
    // The living first: they age, fall and fly; those at the end of their life go.
    for (Particle& p : particles_)
        p.age += static_cast<float>(dt);
    // The tolerance absorbs rounding in the summed steps: an age of 0.4999995 already ends a
    // lifetime of 0.5.
    std::erase_if(particles_, [](const Particle& p) { return p.age + kTimeEpsilon >= p.lifetime; });
    for (Particle& p : particles_) {
        // Velocity changes before position, so gravity acts within the same step: from rest,
        // gravity 10 and a step of 0.1 give speed -1 and a move of -0.1.
        p.velocity.y -= gravity * static_cast<float>(dt);
        p.position += p.velocity * static_cast<float>(dt);
    }
    if (!playing_) return;

    // Then the emission over [time_, time_ + dt), cycle by cycle: a cycle (and its burst)
    // begins in the step whose span holds its start.
    double from = time_;
    time_ += dt;
    // With a zero duration a looping emitter would never move cycleStart_ forward, and the loop
    // below would not end.
    double length = std::max<double>(duration, kMinDuration);
    // One long step can cover several cycles: looping with duration 1, a first step of 2.5 starts
    // cycles at 0, 1 and 2 and fires three bursts. A cycle starting exactly at the step's end
    // waits for the next step.
    while (playing_ && cycleStart_ < time_ - kTimeEpsilon) {
        if (!burstDone_) {
            Emit(burstCount);
            burstDone_ = true;
        }
        double cycleEnd = cycleStart_ + length;
        // Only the part of the step inside the cycle counts for the rate: with a delay of 0.5, a
        // step from 0.4 to 0.6 emits for 0.1 seconds.
        double begin = std::max(from, cycleStart_);
        double end = std::min(time_, cycleEnd);
        if (end > begin && rateOverTime > 0) {
            // The fraction carries over, so slow rates still emit: at 10 a second, steps of 0.04
            // add up to 0.4, 0.8 and 1.2, then one particle is emitted and 0.2 stays.
            emitCarry_ += rateOverTime * (end - begin);
            int n = static_cast<int>(std::floor(emitCarry_ + kTimeEpsilon));
            // The tolerance can round 0.9999995 up to one particle, which would leave a slightly
            // negative carry.
            emitCarry_ = std::max(0.0, emitCarry_ - n);
            Emit(n);
        }
        // The cycle goes on into the next step, with burstDone_ still set so that its burst is not
        // repeated.
        if (time_ + kTimeEpsilon < cycleEnd) break;
        if (!looping) {
            playing_ = false;
            break;
        }
        cycleStart_ = cycleEnd;
        from = cycleEnd;
        burstDone_ = false;
    }
}

Vec2 ParticleSystem::WorldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().position().xy() + p.position;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
    return {Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t),
            Lerp(startColor.b, endColor.b, t), Lerp(startColor.a, endColor.a, t)};
}

bool ParticleSystem::GetBounds(WorldBounds& out) const {
    // The emitter counts too, so that an emitter between bursts is seen where it is.
    Vec2 e = transform().position().xy();
    out = {e, e};
    for (const Particle& p : particles_) {
        Vec2 w = WorldPosition(p);
        // Positions are centres, so each square reaches half its size to every side, converted
        // from pixels to units.
        float half = p.size / (2 * kPixelsPerUnit);
        out.min = {std::min(out.min.x, w.x - half), std::min(out.min.y, w.y - half)};
        out.max = {std::max(out.max.x, w.x + half), std::max(out.max.y, w.y + half)};
    }
    return true;
}

void ParticleSystem::Render(RenderContext& ctx) {
    if (color.a <= 0 || particles_.empty()) return;
    const RenderView& view = ctx.view();
    const Texture& pixel = WhitePixel();
    const SDL_Rect src{0, 0, 1, 1};
    for (const Particle& p : particles_) {
        SDL_Point at = view.ToPixel(WorldPosition(p));
        // The halving drops the remainder: at pixel 10, size 3 covers 9 to 11 and size 2 covers 9
        // and 10.
        SDL_Rect dst{at.x - p.size / 2, at.y - p.size / 2, p.size, p.size};
        if (dst.x >= view.viewW || dst.y >= view.viewH || dst.x + dst.w <= 0 || dst.y + dst.h <= 0) continue;
        Color c = ColorOf(p);
        // The renderer's own colour multiplies the particle's, so lowering its alpha fades the
        // whole system.
        ctx.Blit(pixel, src, dst, {c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a});
    }
}

// Of this class, only the settings are visited, not the living particles or the emission clock.
void ParticleSystem::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Field("duration", duration);
    v.Field("looping", looping);
    v.Field("startDelay", startDelay);
    v.Field("burstCount", burstCount);
    v.Field("rateOverTime", rateOverTime);
    v.Field("startLifetimeMin", startLifetimeMin);
    v.Field("startLifetimeMax", startLifetimeMax);
    v.Field("startSpeedMin", startSpeedMin);
    v.Field("startSpeedMax", startSpeedMax);
    v.Field("direction", direction);
    v.Field("spread", spread);
    v.Field("startSizeMin", startSizeMin);
    v.Field("startSizeMax", startSizeMax);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("gravity", gravity);
    v.Field("playOnAwake", playOnAwake);
    v.Field("worldSpace", worldSpace);
    v.Field("maxParticles", maxParticles);
    v.Field("destroyWhenDone", destroyWhenDone);
}

} // namespace qm
