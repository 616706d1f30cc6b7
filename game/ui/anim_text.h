// AnimText: a text label that shows a whole number and counts towards each new value over
// animTime seconds of game time. Small changes (skipNumLimit or less) and the first change after
// the label was hidden jump straight to the value.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/graphic.h"

class AnimText : public engine::Text {
public:
    /// Show target: jump when the change is small or skipAnim is set, else count towards it.
    void SetTarget(std::int64_t target);
    void SetHeadStr(const std::string& value) { headStr = value; }
    void SetEndStr(const std::string& value) { endStr = value; }
    void SetAnimTime(float value) { animTime = value; }

    void Update() override;
    void OnDisable() override;
    bool wantsUpdate() const override { return true; }

    std::string headStr;    ///< shown before the number
    std::string endStr;     ///< shown after the number ("%")
    float animTime = 0.3f;  ///< seconds of a count
    float curAnimTime = 0;  ///< seconds into the running count
    std::int64_t targetValue = 0;
    std::int64_t curValue = 0;   ///< the value shown
    std::int64_t lastValue = 0;  ///< where the running count started
    bool skipAnim = true;        ///< the next SetTarget jumps
    int skipNumLimit = 3;        ///< changes up to this size jump

private:
    void Show();
};
