/*
 * Counts a shown number towards a target: SetTarget either jumps or starts a count, and Update
 * moves the count on each call until curAnimTime reaches animTime.
 */
#include "game/ui/anim_text.h"

#include <cmath>

#include "engine/base/time.h"

void AnimText::SetTarget(std::int64_t target) {
    // The distance is measured from the number shown: with a limit of 3, 10 to 13 jumps and 10 to
    // 14 counts.
    if (std::fabs(static_cast<float>(curValue - target)) <= static_cast<float>(skipNumLimit) || skipAnim) {
        skipAnim = false;
        lastValue = targetValue = curValue = target;
        // Marks the count as finished, so Update returns at once.
        curAnimTime = animTime;
        Show();
        return;
    }
    lastValue = curValue;
    targetValue = target;
    curAnimTime = 0;
}

void AnimText::Update() {
    if (curAnimTime >= animTime) return;
    curAnimTime += engine::Time::deltaTime();
    const float fraction = animTime > 0 ? curAnimTime / animTime : 1;
    if (fraction >= 1) {
        curValue = targetValue;
    } else if (fraction <= 0) {
        curValue = lastValue;
    } else {
        // Truncated toward zero, so a count up never shows the target before its time.
        curValue = lastValue + static_cast<std::int64_t>(static_cast<double>(targetValue - lastValue) * fraction);
    }
    if (curAnimTime >= animTime) curValue = targetValue;
    Show();
}

void AnimText::OnDisable() {
    Text::OnDisable();
    skipAnim = true;
}

void AnimText::Show() {
    SetText(headStr + std::to_string(curValue) + endStr);
}
