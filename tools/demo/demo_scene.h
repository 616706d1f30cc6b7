// The demo shown until the game itself boots: a lit doll of about 1,500 balls in two materials
// standing on the arena floor before a backdrop, a drawn slash line, bursts of sparks, and a 2D
// layer with a title in Chinese and English, a progress bar, a cooldown ring and a sprite button
// that answers the pointer (a tap bursts sparks and pulses the haptics).
#pragma once

#include <string>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {
class Canvas2D;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace demo {

class DemoScene : public engine::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Balls in the doll.
    int ballCount() const { return ballCount_; }
    /// Screen rectangle (pixels, lower-left origin) of the Chinese title, and how many glyphs it
    /// drew the last time the overlay was drawn.
    engine::Rect chineseLabelRect() const;
    int chineseLabelGlyphs() const { return chineseGlyphs_; }
    /// The button's screen rectangle and how often it was clicked.
    engine::Rect buttonRect() const;
    int clicks() const { return clicks_; }

private:
    friend engine::GameObject* BuildDemoScene(int);
    void Draw(engine::Canvas2D& canvas);
    float UiScale() const;
    engine::Rect UiRect(float x, float y, float w, float h) const;  ///< reference 720 × 1280 space to pixels

    int overlay_ = 0;
    int ballCount_ = 0;
    int chineseGlyphs_ = 0;
    int clicks_ = 0;
    bool pressed_ = false;
    float pressTime_ = 0;
    float time_ = 0;
    engine::Transform* doll_ = nullptr;
    engine::ParticleSystem* sparks_ = nullptr;
};

/// Build the demo into the current scene: camera, light, floor, backdrop, doll, line, sparks and
/// the 2D layer. targetBalls sets the doll's ball count roughly (benchmarks ask for 24,000).
/// Returns the root object (its DemoScene component has the figures above).
engine::GameObject* BuildDemoScene(int targetBalls = 1500);

}  // namespace demo
