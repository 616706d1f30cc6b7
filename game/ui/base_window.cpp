/*
 * Takes a window through opening and closing, with hasOpen as the switch: DoOpen and DoClose
 * return at once when the window is already in the state asked for. Both run the subclass hooks in
 * a fixed order, then either animate or finish directly, and the end of an animation calls OnOpen
 * or OnClose. The running animation is kept in tweener, which the next one kills before it starts.
 * Awake has to run before the first open, because the fades use the canvas group it stores.
 */
#include "game/ui/base_window.h"

#include "engine/assets/template.h"
#include "engine/base/log.h"
#include "engine/ui/selectable.h"
#include "game/core/local_asset_mgr.h"
#include "game/ui/window_mgr.h"

namespace {

// A shared UI template ("WindowClose", "WindowMask") placed as the window's first child.
engine::GameObject* AddBehind(BaseWindow& window, const char* templateName, const char* objectName) {
    auto tmpl = LocalAssetMgr::Instance().Load_UIPrefab(templateName);
    // A template that fails to load gives null, and both callers then do without the object.
    if (!tmpl) return nullptr;
    engine::GameObject* go = engine::Instantiate(tmpl, window.transform(), false);
    go->SetLayer(window.gameObject()->layer());
    go->SetName(objectName);
    go->transform()->SetAsFirstSibling();
    return go;
}

}  // namespace

WindowInfo* BaseWindow::windowInfo() {
    if (!m_windowInfo) {
        WindowInfo* info = GetComponent<WindowInfo>();
        // A template without settings behaves as one with the defaults.
        if (!info) info = &gameObject()->AddComponent<WindowInfo>();
        m_windowInfo = info;
    }
    return m_windowInfo.Get();
}

void BaseWindow::Awake() {
    AddClose();
    InitCtrl();
    // Looked up after InitCtrl, so an InitCtrl override finds canvasGroup still unset. The group's
    // flag is recorded here, before DoClose first turns it off; ResetWindow puts it back on the
    // next open.
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (!group) group = &gameObject()->AddComponent<engine::CanvasGroup>();
    canvasGroup = group;
    blocksRaycasts = group->blocksRaycasts;
}

void BaseWindow::AddClose() {
    // An existing catcher is kept, so a second call adds neither another object nor another
    // listener.
    if (!windowInfo()->closeOnEmpty || emptyClose) return;
    engine::GameObject* go = AddBehind(*this, "WindowClose", "EmptyClose");
    if (!go) return;
    emptyClose = go;
    if (auto* button = go->GetComponent<engine::Button>()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, &BaseWindow::CloseWindow);
    }
}

void BaseWindow::AddMask() {
    if (!windowInfo()->mask) return;
    if (!mask) mask = AddBehind(*this, "WindowMask", "Mask");
    if (!mask) return;
    // The window moves one place later among its siblings, the mask shows behind it.
    transform()->SetSiblingIndex(transform()->GetSiblingIndex() + 1);
    mask->SetActive(true);
}

void BaseWindow::OnClose() {
    if (mask) mask->SetActive(false);
    gameObject()->SetActive(false);
}

void BaseWindow::CloseWindow() {
    WindowMgr::Instance().CloseWindow(ClassName());
}

// Undoes what the last close left behind: a Scale close ends at scale 0 and an Alpha close at
// alpha 0, so without this a window whose open animation is None would stay invisible.
void BaseWindow::ResetWindow() {
    transform()->SetLocalPosition(windowInfo()->openPos);
    transform()->SetLocalScale(engine::Vector3(1));
    if (canvasGroup) {
        canvasGroup->SetAlpha(1);
        canvasGroup->blocksRaycasts = blocksRaycasts;
    }
}

void BaseWindow::DoOpen() {
    if (hasOpen) return;
    // Set before the hooks, so a DoOpen called from one of them returns at once.
    hasOpen = true;
    ResetWindow();
    OnPreOpen();
    InitMsg();
    gameObject()->SetActive(true);
    // With None, OnOpen runs inside this call, before the mask is added; with a tween it waits for
    // the tween to complete.
    PlayOpenAnim();
    AddMask();
}

void BaseWindow::DoClose(bool needPlay) {
    if (!hasOpen) return;
    hasOpen = false;
    ClearMsg();
    OnPreClose();
    // A closing window takes no input: taps during its close animation reach what lies below.
    if (canvasGroup) canvasGroup->blocksRaycasts = false;
    if (!needPlay) {
        OnClose();
    } else {
        PlayCloseAnim();
    }
}

namespace {

engine::Tween FadeGroup(engine::CanvasGroup* group, float to, float seconds) {
    return engine::Tween::To<float>(
               group, [group] { return group->alpha; }, [group](float a) { group->SetAlpha(a); }, to, seconds)
        .SetUpdate(true);
}

}  // namespace

void BaseWindow::PlayOpenAnim() {
    tweener.Kill();
    WindowInfo& info = *windowInfo();
    engine::Transform* t = transform();
    auto finish = [this] {
        // Cleared before the hook: if OnOpen closes the window, PlayCloseAnim stores a new tween
        // here, and clearing afterwards would lose it.
        tweener = {};
        OnOpen();
    };
    switch (info.OpenAnimType_) {
        case OpenAnimType::None:
            OnOpen();
            return;
        case OpenAnimType::Position:
            t->SetLocalPosition(info.defaultPos);
            tweener = engine::Tween::LocalMove(t, info.openPos, info.animTime).SetUpdate(true).OnComplete(finish);
            return;
        case OpenAnimType::Scale:
            t->SetLocalScale(engine::Vector3(0));
            tweener = engine::Tween::Scale(t, 1.0f, info.animTime).SetUpdate(true).OnComplete(finish);
            return;
        case OpenAnimType::Alpha:
            canvasGroup->SetAlpha(0);
            tweener = FadeGroup(canvasGroup.Get(), 1, info.animTime).OnComplete(finish);
            return;
        case OpenAnimType::ScaleAndAlpha:
            canvasGroup->SetAlpha(0);
            t->SetLocalScale(engine::Vector3(0));
            // The scale tween alone carries finish; both tweens last animTime, and OnOpen is
            // called once.
            tweener = engine::Tween::Scale(t, 1.0f, info.animTime).SetUpdate(true).OnComplete(finish);
            FadeGroup(canvasGroup.Get(), 1, info.animTime);
            return;
        case OpenAnimType::Custom:
            OnOpen();
            engine::Log::Error("未实现");
            return;
    }
}

void BaseWindow::PlayCloseAnim() {
    tweener.Kill();
    WindowInfo& info = *windowInfo();
    engine::Transform* t = transform();
    auto finish = [this] {
        tweener = {};
        OnClose();
    };
    switch (info.closeAnimType) {
        case OpenAnimType::None:
            OnClose();
            return;
        case OpenAnimType::Position:
            t->SetLocalPosition(info.openPos);
            tweener = engine::Tween::LocalMove(t, info.defaultPos, info.animTime).SetUpdate(true).OnComplete(finish);
            return;
        case OpenAnimType::Scale:
            // Starts from the current scale, so closing halfway through the opening shrinks from
            // there; the Position case instead jumps to openPos first.
            tweener = engine::Tween::Scale(t, 0.0f, info.animTime).SetUpdate(true).OnComplete(finish);
            return;
        case OpenAnimType::Alpha:
            tweener = FadeGroup(canvasGroup.Get(), 0, info.animTime).OnComplete(finish);
            return;
        case OpenAnimType::ScaleAndAlpha:
            tweener = engine::Tween::Scale(t, 0.0f, info.animTime).SetUpdate(true).OnComplete(finish);
            FadeGroup(canvasGroup.Get(), 0, info.animTime);
            return;
        case OpenAnimType::Custom:
            OnClose();
            engine::Log::Error("未实现");
            return;
    }
}
