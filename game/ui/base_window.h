// The window base: a fixed lifecycle of hooks (InitCtrl at creation; ResetWindow, OnPreOpen,
// InitMsg, activation, the open animation then OnOpen on every open; ClearMsg, OnPreClose, the
// close animation then OnClose on every close) and the open/close animations, which run on
// real time. Handlers are bound only between the start of an open and the start of the next close,
// and the window catches the pointer only in that span too.
#pragma once

#include <string>

#include "engine/anim/tween.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "game/ui/window_info.h"

class BaseWindow : public engine::Behaviour {
public:
    bool wantsUpdate() const override { return false; }
    /// The creation step: close catcher, InitCtrl, the window's canvas group.
    void Awake() override;

    // The lifecycle hooks, in slot order.
    virtual void InitCtrl() {}
    virtual void DestroyUI() {}
    virtual void OnPreOpen() {}
    virtual void OnOpen() {}
    virtual void OnPreClose() {}
    /// Hides the mask and deactivates the window; overrides clean up, then call this.
    virtual void OnClose();
    virtual void InitMsg() {}
    virtual void ClearMsg() {}
    virtual void InitBtn() {}
    /// Close the window registered under this object's class name.
    virtual void CloseWindow();

    /// The class name the registry knows this window by ("MainWindow").
    std::string ClassName() const { return TypeName(); }

    void DoOpen();
    void DoClose(bool needPlay);
    void ResetWindow();
    void PlayOpenAnim();
    void PlayCloseAnim();
    void AddMask();
    void AddClose();

    WindowInfo* windowInfo();
    bool hasOpen = false;
    engine::Ref<engine::GameObject> emptyClose;
    engine::Ref<engine::GameObject> mask;
    engine::Tween tweener;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool blocksRaycasts = true;  ///< the group's own setting, restored on every open

private:
    engine::Ref<WindowInfo> m_windowInfo;
};

class WindowMgr;

/// Adds Instance(): the registered window of class T, created hidden on first use.
template <typename T>
class BaseWindowWrapper : public BaseWindow {
public:
    static T* Instance();

private:
    static inline engine::Ref<T> instance_;
};
