#include "game/app/first_scene.h"

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "game/app/game_components.h"
#include "game/app/launch.h"
#include "game/platform/ad_manager.h"
#include "game/platform/hw.h"
#include "game/ui/battle_framing.h"

namespace {

// The camera stands where the arena's "cameraPoint" is (Prefab/Env/Env): in front of the field,
// a little above head height, looking slightly down at the doll.
constexpr engine::Vector3 kCameraPosition{0, 1.45f, -0.6f};
constexpr engine::Vector3 kCameraEuler{8, 0, 0};
constexpr float kCameraFieldOfView = 60;

void CreateMainCamera() {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->SetDontDestroyOnLoad();
    go->transform()->SetPosition(kCameraPosition);
    go->transform()->SetEulerAngles(kCameraEuler);
    auto& camera = go->AddComponent<engine::Camera>();
    camera.fieldOfView = kCameraFieldOfView;
    camera.nearClipPlane = 0.05f;
    camera.farClipPlane = 60;
    camera.backgroundColor = {0.55f, 0.78f, 0.95f, 1};
    // Zoom and lens shift per screen keep the stage clear of the heads-up controls and a banner.
    go->AddComponent<BattleFraming>();
}

}  // namespace

engine::GameObject* BuildFirstScene() {
    RegisterGameComponents();
    // Under the same guard as every frame: a fault in the interface's templates is one error line,
    // and the game starts without them.
    engine::Scene::Guard("first scene", [] {
        if (auto root = engine::Resources::Load<engine::Template>("ui/UIRoot")) {
            engine::Instantiate(root);
        } else {
            engine::Log::Error("template ui/UIRoot missing or unreadable; the game has no user interface");
        }
    });
    CreateMainCamera();
    engine::GameObject::Create(Assets::VantorSdk::AdManager::kReceiverName)
        ->AddComponent<Assets::VantorSdk::AdManager>();
    engine::GameObject::Create("HW")->AddComponent<HW>();
    engine::GameObject* launch = engine::GameObject::Create("Launch");
    launch->AddComponent<Launch>();
    return launch;
}

engine::GameObject* BuildDollViewScene(int levelCode) {
    RegisterGameComponents();
    CreateMainCamera();
    if (auto env = engine::Resources::Load<engine::Template>("Prefab/Env/Env")) {
        engine::Instantiate(env);
    } else {
        engine::Log::Error("template Prefab/Env/Env missing; the doll stands in the void");
    }
    const std::string path = engine::Format("Prefab/Role/Doll{0}", levelCode);
    auto doll = engine::Resources::Load<engine::Template>(path);
    if (!doll) {
        engine::Log::Error("doll template {} missing; nothing to view", path);
        return nullptr;
    }
    return engine::Instantiate(doll);
}
