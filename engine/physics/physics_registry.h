// Registration of engine/physics with the template system: the component types Rigidbody,
// SphereCollider, BoxCollider, CapsuleCollider and ConfigurableJoint and their JSON settings.
// Call once at start-up, before templates are instantiated.
//
//   { "type": "SphereCollider", "isTrigger": true, "center": [0,0,0], "radius": 0.5, "enabled": true }
//   { "type": "BoxCollider", "isTrigger": false, "center": [0,0,0], "size": [1,1,1] }
//   { "type": "CapsuleCollider", "radius": 0.5, "height": 2, "direction": 1, "center": [0,0,0] }
//   { "type": "Rigidbody", "mass": 1, "drag": 0, "angularDrag": 0.05, "useGravity": true,
//     "isKinematic": false, "centerOfMass": [0,0,0] (optional; automatic when absent) }
//   { "type": "ConfigurableJoint", "connectedBody": "path/from/root" (absent: the world),
//     "anchor": [0,0,0], "axis": [1,0,0], "secondaryAxis": [0,1,0],
//     "lowAngularLimit": [-45,-30,-45], "highAngularLimit": [45,30,45] (degrees),
//     "motor": false, "maxTorque": 0, "maxSpeed": 20 }
#pragma once

namespace engine {

/// Register the physics component types; safe to call repeatedly.
void RegisterPhysicsComponents();

}  // namespace engine
