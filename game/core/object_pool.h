// Scene objects made from templates, kept for reuse: a caller asks by folder and template name
// and hands the object back when done. Pool key: template name + "(Clone)"; every object handed
// out is named by its key, and an object handed back is filed under its current name.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/template.h"
#include "engine/base/format.h"
#include "game/core/local_asset_mgr.h"
#include "game/core/singleton.h"

class ObjectPool : public Singleton<ObjectPool> {
public:
    /// Creates the empty scene object "Pool" that parks recycled objects.
    void Init();

    template <typename N>
    engine::GameObject* Get(const std::string& path, const N& name, bool isReset) {
        return GetGO(path, engine::Format("{}", name), PoolTrans(), isReset);
    }
    template <typename N>
    engine::GameObject* Get(const std::string& path, const N& name, engine::Transform* parentTrans, bool isReset) {
        return GetGO(path, engine::Format("{}", name), parentTrans, isReset);
    }
    /// An active object made from template `name` of folder `path` ("Prefab/" + path + "/" + name),
    /// reused when one was recycled. Null (after the loader's error line) when the template is missing.
    engine::GameObject* GetGO(const std::string& path, const std::string& name, engine::Transform* parentTrans,
                              bool isReset);
    /// Hand o back: filed under its current name when that is a key the pool hands out (objects
    /// it did not make are not kept), moved under the pool root if asked, deactivated.
    engine::GameObject* Recycle(engine::GameObject* o, bool isResetParent);

    /// An object of tmpl (a template held by the caller) kept under key, the caller's name for
    /// objects of that template: the one handed back last when there is one, else a new one.
    /// It comes inactive, under parentTrans, for the caller to place and switch on.
    engine::GameObject* Take(const std::string& key, const engine::Template& tmpl, engine::Transform* parentTrans);
    /// Hand o back under key: deactivated, then moved under the pool root.
    void Park(const std::string& key, engine::GameObject* o);

    /// A shared resource (a material or a sprite) at path + "/" + name; the same one every time.
    template <typename T>
    std::shared_ptr<T> GetObj(const std::string& path, const std::string& name) {
        const std::string key = name + "(Clone)";
        auto& list = objDic[key];
        if (!list.empty()) {
            auto result = std::static_pointer_cast<T>(list.front());
            list.pop_front();
            return result;
        }
        auto result = LocalAssetMgr::Instance().Load_Asset<T>(path, name);
        list.push_back(result);
        return result;
    }

    engine::Transform* GetTrans() { return PoolTrans(); }
    engine::Transform* PoolTrans() { return poolTrans.Get(); }
    /// Forgets idle objects and loaded templates; objects in the scene are left as they are.
    void Clear();

    /// Idle objects filed under key (tests).
    std::size_t IdleCount(const std::string& key) const;
    /// Idle objects under every key (tests, reports).
    std::size_t IdleTotal() const;

private:
    /// A template name + "(Clone)" of a template the pool has loaded.
    bool IsPoolKey(const std::string& name) const;

    std::map<std::string, std::deque<engine::Ref<engine::GameObject>>> poolDic;
    std::map<std::string, std::shared_ptr<engine::Template>> GODic;
    std::map<std::string, std::deque<std::shared_ptr<void>>> objDic;  ///< shared resources handed out by GetObj
    engine::Ref<engine::Transform> poolTrans;
};
