// The window registry: every window is created from "ui/Win_" + its class name on first use,
// kept for the rest of the run and shown or hidden on demand. A name whose template failed to
// load stays failed (no retry).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/singleton.h"
#include "game/ui/base_window.h"

class WindowMgr : public Singleton<WindowMgr> {
public:
    void Init() {}
    void Clear() {}

    template <typename T>
    void OpenWindow() {
        OpenWindow(engine::ShortTypeName<T>());
    }
    void OpenWindow(const std::string& name);
    template <typename T>
    void CloseWindow() {
        CloseWindow(engine::ShortTypeName<T>());
    }
    void CloseWindow(const std::string& winName);
    void CloseGroupWindow(int group);
    /// The registered window, created hidden on first request; null when its template is missing.
    BaseWindow* GetWindow(const std::string& name);

    /// Class names of the open windows, in opening order.
    const std::vector<std::string>& openList() const { return openList_; }
    bool IsOpen(const std::string& name) const;
    /// Forget every window (tests start from a clean registry; the scene is reset separately).
    void ClearForTests();

private:
    BaseWindow* InstantiateWin(const std::string& winName);
    void WinSetParent(BaseWindow& window);

    std::map<std::string, engine::Ref<BaseWindow>> allList;
    std::map<std::string, bool> failed_;  ///< names registered with no window
    std::vector<std::string> openList_;
};

template <typename T>
T* BaseWindowWrapper<T>::Instance() {
    if (T* cached = instance_.Get()) return cached;
    instance_ = dynamic_cast<T*>(WindowMgr::Instance().GetWindow(engine::ShortTypeName<T>()));
    return instance_.Get();
}
