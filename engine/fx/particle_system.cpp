/*
 * Runs an emitter's life on the CPU. Play resets the clock and the emission remainder, Step ages
 * and moves the live particles and then works out how many are due, Spawn fills those in from the
 * shape and the ranges, and Draw turns them into quads. Positions are kept in the object's space
 * or the world's, as `simulationSpace` says, and Spawn, Step, bounds and Draw must agree on which.
 * FxSystem drives Step between OnEnable and OnDisable.
 */
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/fx/fx_system.h"
#include "engine/physics/physics2d.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
// Smallest cycle, so a zero duration cannot spin the burst loop.
constexpr float kMinDuration = 1e-3f;

// A white dot fading out towards its rim, for systems without a sprite.
const std::shared_ptr<Texture>& DotTexture() {
  // Built on the first call and shared by the systems that have no sprite.
  static const std::shared_ptr<Texture> dot = [] {
    constexpr int n = 32;
    std::vector<std::uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Pixel centres mapped to -1..1, so with n = 32 the first column lies at -0.96875 and the
        // dot is symmetric.
        const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Solid out to 0.6 of the radius, then a straight fade to nothing at the rim: d = 0.8
        // gives 0.5.
        const float a = std::clamp((1 - d) * 2.5f, 0.0f, 1.0f);
        std::uint8_t* p = &px[static_cast<size_t>(y * n + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<std::uint8_t>(a * 255 + 0.5f);
      }
    return Texture::FromPixels(n, n, px.data(), "ParticleDot");
  }();
  return dot;
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// The names "sprite" and "texture" both bind the `sprite` member.
void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
  f.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startDelay", &ParticleSystem::startDelay)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startRotation", &ParticleSystem::startRotation)
      .Field("angularVelocity", &ParticleSystem::angularVelocity)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("drag", &ParticleSystem::drag)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shape", &ParticleSystem::shape)
      .Field("radius", &ParticleSystem::radius)
      .Field("angle", &ParticleSystem::angle)
      .Field("boxSize", &ParticleSystem::boxSize)
      .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .Field("sprite", &ParticleSystem::sprite)
      .Field("texture", &ParticleSystem::sprite);
}

void ParticleSystem::Awake() {
  std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

// Without a running FxSystem the component stays unregistered, and only Simulate moves it.
// Play(false) leaves the children alone, since each follows its own `playOnAwake`. State survives
// a disable, so enabling again resumes a paused system and lets a playing one carry on from its
// old clock.
void ParticleSystem::OnEnable() {
  if (FxSystem* fx = FxSystem::Get()) {
    fx->Add(*this);
    registered_ = true;
  }
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  if (registered_)
    if (FxSystem* fx = FxSystem::Get()) fx->Remove(*this);
  registered_ = false;
}

// Collects the systems a call applies to. This one is put in front if the search did not return
// it, so the result always includes it.
std::vector<ParticleSystem*> ParticleSystem::Tree(bool withChildren) const {
  if (!withChildren) return {const_cast<ParticleSystem*>(this)};
  auto all = sceneObject().GetComponentsInChildren<ParticleSystem>();
  if (std::find(all.begin(), all.end(), this) == all.end()) all.insert(all.begin(), const_cast<ParticleSystem*>(this));
  return all;
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* p : Tree(withChildren)) {
    if (p->state_ == State::Playing) continue;
    // Only a stopped system starts its clock again; a paused one goes on where it was. Particles
    // left from an earlier run stay alive.
    if (p->state_ == State::Stopped) {
      p->time_ = 0;
      p->emitDebt_ = 0;
      p->nextBurst_ = 0;
    }
    p->state_ = State::Playing;
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* p : Tree(withChildren))
    if (p->state_ == State::Playing) p->state_ = State::Paused;
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
  for (ParticleSystem* p : Tree(withChildren)) {
    p->state_ = State::Stopped;
    if (behavior == StopBehavior::StopEmittingAndClear) p->particles_.clear();
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* p : Tree(withChildren)) p->particles_.clear();
}

// The start delay counts as emitting, so a system still waiting to begin is alive for IsAlive.
bool ParticleSystem::isEmitting() const {
  return state_ == State::Playing && (looping || time_ < startDelay + std::max(duration, kMinDuration));
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  for (ParticleSystem* p : Tree(withChildren))
    if (p->isEmitting() || !p->particles_.empty()) return true;
  return false;
}

void ParticleSystem::Emit(int count) { Spawn(std::max(0, count)); }

// Uses dt as given, without looking at `useUnscaledTime`.
void ParticleSystem::Simulate(float dt) { Step(dt); }

void ParticleSystem::Spawn(int count) {
  // Births beyond `maxParticles` are dropped, not put off. Lowering the limit below the live count
  // only blocks new births, because the room is clamped at zero.
  const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  if (count <= 0) return;
  const Affine2D m = transform().LocalToWorld();
  for (int i = 0; i < count; ++i) {
    Vec2 pos{}, dir{0, 1};
    switch (shape) {
      case EmitShape::Point: {
        const float a = Random::Range(0.0f, 2 * mathf::kPi);
        dir = {std::cos(a), std::sin(a)};
        break;
      }
      case EmitShape::Circle: {
        const float a = Random::Range(0.0f, 2 * mathf::kPi);
        dir = {std::cos(a), std::sin(a)};
        // The square root spreads births evenly over the area: a value of 0.25 gives half the
        // radius, and that inner disc holds a quarter of the area.
        pos = dir * (radius * std::sqrt(Random::value()));
        break;
      }
      case EmitShape::Cone: {
        const float a = Random::Range(-angle, angle) * mathf::kDeg2Rad;
        // Sine and cosine trade places because the angle is measured from up, so 0 degrees gives
        // (0, 1).
        dir = {std::sin(a), std::cos(a)};
        pos = {Random::Range(-radius, radius), 0};
        break;
      }
      case EmitShape::Box:
        pos = {Random::Range(-boxSize.x / 2, boxSize.x / 2), Random::Range(-boxSize.y / 2, boxSize.y / 2)};
        break;
    }
    Particle p;
    const float speed = startSpeed.Sample();
    if (simulationSpace == ParticleSpace::World) {
      pos = m.Apply(pos);
      // The direction is brought back to length 1 so the object's scale does not change the speed
      // in world space. A scale that flattens it to zero falls back to up.
      Vec2 w = m.ApplyVector(dir);
      const float len = w.Length();
      dir = len > 0 ? w / len : Vec2{0, 1};
    }
    p.position = pos;
    p.velocity = dir * speed;
    // Keeps the lifetime above zero, since Step divides the age by it.
    p.lifetime = std::max(1e-3f, startLifetime.Sample());
    p.startSize = startSize.Sample();
    p.rotation = startRotation.Sample();
    p.angularVelocity = angularVelocity.Sample();
    p.startColor = startColor;
    // The curves are applied at birth too, because a new particle may be drawn before its first
    // Step.
    p.size = p.startSize * Evaluate(sizeOverLifetime, 0);
    p.color = Multiply(p.startColor, Evaluate(colorOverLifetime, 0));
    particles_.push_back(p);
  }
}

void ParticleSystem::Step(float dt) {
  // Written as a negation so that a NaN step is refused along with zero and negative ones. Stopped
  // systems pass, which lets their live particles play out.
  if (state_ == State::Paused || !(dt > 0)) return;

  // Live particles move first; those born in this step start where they are born.
  Vec2 g = Physics2D::gravity() * gravityModifier;
  // Local particles move in the object's space, so gravity is converted to it and still pulls the
  // same way in the world when the object is turned.
  if (simulationSpace == ParticleSpace::Local) g = transform().WorldToLocal().ApplyVector(g);
  // Drag 2 over 0.1 s keeps 0.8 of the velocity. The clamp makes a large drag or a long step halt
  // the particle instead of reversing it.
  const float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, which is cheap but does not preserve order. The index
      // stays put so the one moved in gets its own step.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    const float life = p.age / p.lifetime;
    p.size = p.startSize * Evaluate(sizeOverLifetime, life);
    p.color = Multiply(p.startColor, Evaluate(colorOverLifetime, life));
    ++i;
  }

  if (state_ != State::Playing) return;
  const float cycle = std::max(duration, kMinDuration);
  // Emission time is the clock less the delay. With a delay of 1, a step from 0.9 to 1.1 emits
  // only for the 0.1 s after the delay.
  const float t0 = time_ - startDelay;
  time_ += dt;
  const float t1 = time_ - startDelay;
  const float e0 = std::max(0.0f, t0);
  const float e1 = looping ? t1 : std::min(t1, cycle);
  if (e1 > e0) {
    // Fractions of a particle carry over to later steps. At rate 10 and 0.016 s a step the debt
    // grows by 0.16, so the seventh step reaches 1.12, bears one and keeps 0.12.
    emitDebt_ += (e1 - e0) * std::max(0.0f, rateOverTime);
    const int n = static_cast<int>(std::floor(emitDebt_));
    emitDebt_ -= static_cast<float>(n);
    int burst = 0;
    if (!bursts.empty()) {
      // Finds the cycles this step touches. With a duration of 5 and a burst at 1, a step from 5.9
      // to 6.1 lies in cycle 1 and fires the burst at 6. The cap of 1000 further cycles bounds the
      // work when a long step meets a tiny duration.
      const long first = static_cast<long>(std::floor(e0 / cycle));
      const long last = std::min(static_cast<long>(std::floor(e1 / cycle)), first + 1000);
      for (long c = first; c <= last; ++c)
        for (const Burst& b : bursts) {
          // The start of the step is included and its end is not, so a burst on the border between
          // two steps falls to the later one.
          const float at = static_cast<float>(c) * cycle + b.time;
          if (b.time >= 0 && b.time <= cycle && at >= e0 && at < e1)
            burst += std::max(0, b.count);
        }
    }
    Spawn(n + burst);
  }
  // Tested after Spawn, so particles born in the final step still hold the system in the playing
  // state.
  if (!looping && t1 >= cycle && particles_.empty()) state_ = State::Stopped;
}

Bounds ParticleSystem::bounds() const {
  const Affine2D m = simulationSpace == ParticleSpace::Local ? transform().LocalToWorld() : Affine2D{};
  const Vec3 origin = transform().position();
  if (particles_.empty()) return Bounds(origin, {});
  // Starts from a particle and not from the object, which may be far from its particles in world
  // space.
  Bounds b(Vec3(m.Apply(particles_.front().position), origin.z), {});
  for (const Particle& p : particles_) {
    const Vec2 c = m.Apply(p.position);
    // Half the diagonal of a square is about 0.707 of its side, so this reach covers the square at
    // any rotation.
    const float r = p.size * 0.71f;
    b.Encapsulate({c.x - r, c.y - r, origin.z});
    b.Encapsulate({c.x + r, c.y + r, origin.z});
  }
  return b;
}

void ParticleSystem::Draw(DrawContext& ctx) {
  if (particles_.empty()) return;
  Texture* tex = nullptr;
  Rect uv{0, 0, 1, 1};
  if (sprite && sprite->texture) {
    tex = sprite->texture.get();
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    // The sprite's rectangle is in pixels; dividing by the texture's size gives the 0..1 range. An
    // empty texture keeps the full range and avoids dividing by zero.
    if (w > 0 && h > 0) uv = {sprite->rect.x / w, sprite->rect.y / h, sprite->rect.width / w, sprite->rect.height / h};
  } else {
    tex = DotTexture().get();
  }
  // Clearing keeps the capacity, so the buffers are reused from one draw to the next.
  vertices_.clear();
  indices_.clear();
  vertices_.reserve(particles_.size() * 4);
  indices_.reserve(particles_.size() * 6);
  for (const Particle& p : particles_) {
    if (p.color.a <= 0 || p.size <= 0) continue;
    const float h = p.size / 2;
    const float rad = p.rotation * mathf::kDeg2Rad;
    const Vec2 ax = Vec2{std::cos(rad), std::sin(rad)} * h;
    // `ax` turned a quarter turn, so the two half axes span a square rotated by the particle's
    // angle.
    const Vec2 ay{-ax.y, ax.x};
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back({p.position - ax - ay, p.color, {uv.x, uv.y}});
    vertices_.push_back({p.position + ax - ay, p.color, {uv.xMax(), uv.y}});
    vertices_.push_back({p.position + ax + ay, p.color, {uv.xMax(), uv.yMax()}});
    vertices_.push_back({p.position - ax + ay, p.color, {uv.x, uv.yMax()}});
    // Two triangles that share the diagonal from corner 0 to corner 2.
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
  }
  if (indices_.empty()) return;
  if (simulationSpace == ParticleSpace::Local) {
    const Affine2D model = transform().LocalToWorld();
    // Local vertices still need the object's matrix; world ones are final and are drawn without
    // it.
    ctx.DrawTriangles(tex, vertices_, indices_, sharedMaterial.get(), &model);
  } else {
    ctx.DrawTriangles(tex, vertices_, indices_, sharedMaterial.get());
  }
}

}  // namespace engine
