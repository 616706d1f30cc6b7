#include "game/core/object_pool.h"

void ObjectPool::Init() {
    engine::GameObject* pool = engine::GameObject::Create("Pool");
    poolTrans = pool->transform();
}

engine::GameObject* ObjectPool::GetGO(const std::string& path, const std::string& name, engine::Transform* parentTrans,
                                      bool isReset) {
    const std::string key = name + "(Clone)";
    engine::GameObject* go = nullptr;
    auto& idle = poolDic[key];
    // An idle object destroyed by someone else is skipped rather than handed out.
    while (!idle.empty() && !go) {
        go = idle.front().Get();
        idle.pop_front();
    }
    if (go) {
        go->transform()->SetParent(parentTrans, true);
    } else {
        auto& tmpl = GODic[name];
        if (!tmpl) tmpl = LocalAssetMgr::Instance().Load_Prefab(path + "/" + name, true);
        if (!tmpl) {
            GODic.erase(name);
            return nullptr;
        }
        go = engine::Instantiate(tmpl, parentTrans, false);
    }
    go->SetName(key);
    if (isReset) {
        go->transform()->SetLocalPosition(engine::Vector3(0));
        go->transform()->SetLocalEulerAngles(engine::Vector3(0));
    }
    go->SetActive(true);
    return go;
}

engine::GameObject* ObjectPool::Take(const std::string& key, const engine::Template& tmpl,
                                     engine::Transform* parentTrans) {
    auto& idle = poolDic[key];
    // The last handed back is the pool root's last child, so moving it out shifts no siblings.
    while (!idle.empty()) {
        engine::GameObject* go = idle.back().Get();
        idle.pop_back();
        if (!go) continue;  // destroyed by someone else meanwhile
        go->transform()->SetParent(parentTrans, false);
        return go;
    }
    engine::GameObject* go = engine::Instantiate(&tmpl, parentTrans, false);
    go->SetActive(false);
    return go;
}

void ObjectPool::Park(const std::string& key, engine::GameObject* o) {
    if (!o) return;
    o->SetActive(false);
    o->transform()->SetParent(PoolTrans(), false);
    poolDic[key].emplace_back(o);
}

bool ObjectPool::IsPoolKey(const std::string& name) const {
    static constexpr std::string_view kClone = "(Clone)";
    if (name.size() <= kClone.size() || !name.ends_with(kClone)) return false;
    return GODic.contains(name.substr(0, name.size() - kClone.size()));
}

engine::GameObject* ObjectPool::Recycle(engine::GameObject* o, bool isResetParent) {
    if (!o) return nullptr;
    // Only a key the pool hands out is ever asked for again; anything else handed back (the
    // balls of a doll, made with the doll) would sit in its list for good, so it is only put away.
    if (IsPoolKey(o->name())) {
        auto& idle = poolDic[o->name()];
        std::erase_if(idle, [](const engine::Ref<engine::GameObject>& r) { return !r.Get(); });
        idle.emplace_back(o);
    }
    if (isResetParent) o->transform()->SetParent(PoolTrans(), true);
    o->SetActive(false);
    return o;
}

void ObjectPool::Clear() {
    poolDic.clear();
    GODic.clear();
    objDic.clear();
}

std::size_t ObjectPool::IdleTotal() const {
    std::size_t total = 0;
    for (const auto& [key, idle] : poolDic) total += idle.size();
    return total;
}

std::size_t ObjectPool::IdleCount(const std::string& key) const {
    const auto it = poolDic.find(key);
    return it == poolDic.end() ? 0 : it->second.size();
}
