// The player's one finger in battle. How a touch is treated depends on the shot type of the
// weapon in use: for blades the touched points on the doll (or on the backdrop behind it) are
// collected into a drawn line that goes to the weapon when the finger lifts; for the laser the
// point under the finger goes to the weapon on every press and drag; every other weapon reads
// the touches itself and gets only the lift from here.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "game/core/send.h"
#include "game/core/singleton.h"

class LineProxy;

class PlayerMgr : public Singleton<PlayerMgr> {
public:
    bool ctrlDown = false;                              ///< a press was taken and its lift not yet handled
    engine::Vector2 downPos{0};                         ///< screen point of the press, pixels
    std::vector<engine::Ref<LineProxy>> lineProxyList;  ///< every line object used, for restarts
    std::vector<engine::Vector3> linePosList;           ///< world points of the current stroke
    engine::Ref<engine::LineRenderer> line;             ///< the current stroke's line, or none
    std::vector<float> knifeZList;                      ///< depth (world z) of each stroke point on the doll's skin

    void Init() { InitMsg(); }
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }

    void OnCtrlUp(const MsgArgs& args);
    void OnCtrlDown(const MsgArgs& args);
    void OnCtrlDrag(const MsgArgs& args);
    void OnRestartGame(const MsgArgs& args);

    /// Adds the point under p to the stroke (blades only).
    void UseKnife(engine::Vector2 p);
    /// Sends the point under p to the weapon to follow.
    void UseGun(engine::Vector2 p);
    bool CheckHit(const engine::Ray& ray, engine::RaycastHit& hit) const;
    void SetLine(const engine::Vector3& point);
    /// A fresh line object from the pool for the next stroke.
    void CreateLine();

private:
    static const Send::HandlerTable<PlayerMgr>& Handlers();
};
