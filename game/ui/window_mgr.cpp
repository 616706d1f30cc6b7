/*
 * Creates windows by name on demand and tracks which are open. GetWindow answers from allList, or
 * lets InstantiateWin load, hide, parent and register a new one; openList_ holds just the names
 * now open. OpenWindow and CloseWindow update that list and then hand over to the window's DoOpen
 * or DoClose, which do the showing and hiding.
 */
#include "game/ui/window_mgr.h"

#include <algorithm>

#include "engine/assets/template.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "game/core/local_asset_mgr.h"
#include "game/ui/ui_root_two_d.h"

BaseWindow* WindowMgr::GetWindow(const std::string& name) {
    if (const auto it = allList.find(name); it != allList.end()) return it->second.Get();
    if (failed_.count(name)) return nullptr;
    return InstantiateWin(name);
}

BaseWindow* WindowMgr::InstantiateWin(const std::string& winName) {
    auto tmpl = LocalAssetMgr::Instance().Load_UI(winName);
    if (!tmpl) {
        engine::Log::Error(engine::Format("无法获得窗口{0}资源！", winName));
        // From now on GetWindow answers null for this name without another load.
        failed_[winName] = true;
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(tmpl);
    go->SetName("Win_" + winName);
    go->SetActive(false);
    auto* window = go->GetComponent<BaseWindow>();
    if (!window) {
        engine::Log::Error("预制上没有挂对应的脚本:" + winName);
        engine::Object::Destroy(go);
        return nullptr;
    }
    WinSetParent(*window);
    allList[winName] = window;
    return window;
}

void WindowMgr::WinSetParent(BaseWindow& window) {
    // The root has to be awake by now, since the manager places a window in its layer only here,
    // at creation.
    if (UIRootTwoD* root = UIRootTwoD::Instance())
        root->SortWindow(window.transform(), window.windowInfo()->windowType);
}

void WindowMgr::OpenWindow(const std::string& name) {
    BaseWindow* window = GetWindow(name);
    if (!window) {
        engine::Log::Error("open window fail window is null " + name);
        return;
    }
    if (window->hasOpen) return;
    // The group is closed before the new name joins openList_, or the window would be closed along
    // with its group. With A open in group 2, opening B of group 2 closes A first; group 0 closes
    // nothing.
    if (const int group = window->windowInfo()->group; group != 0) CloseGroupWindow(group);
    openList_.push_back(name);
    window->transform()->SetAsLastSibling();
    window->DoOpen();
}

void WindowMgr::CloseWindow(const std::string& winName) {
    BaseWindow* window = GetWindow(winName);
    if (!window) {
        engine::Log::Error("open window fail window is null " + winName);
        return;
    }
    if (!window->hasOpen) return;
    if (const auto it = std::find(openList_.begin(), openList_.end(), winName); it != openList_.end())
        openList_.erase(it);
    window->DoClose(true);
}

void WindowMgr::CloseGroupWindow(int group) {
    // Closing a window can erase its name from openList_, which would invalidate a loop over the
    // list itself.
    const std::vector<std::string> copy = openList_;
    for (const std::string& name : copy) {
        BaseWindow* window = allList.count(name) ? allList[name].Get() : nullptr;
        if (window && window->windowInfo()->group == group) window->CloseWindow();
    }
}

bool WindowMgr::IsOpen(const std::string& name) const {
    return std::find(openList_.begin(), openList_.end(), name) != openList_.end();
}

void WindowMgr::ClearForTests() {
    allList.clear();
    failed_.clear();
    openList_.clear();
}
