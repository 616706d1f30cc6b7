// A puppet to test with: ragdoll bodies under "puppet" and the animated bones under "doll" in the
// same places (each joint at its bone's pivot, the shapes reaching out from it), with "skin"
// objects hanging under the bones the way a doll's ball clusters do.
#pragma once

#include <nlohmann/json.hpp>

namespace puppet_rig {

/// A six-body upper figure with a doll's masses (pelvis 12 kg, spine 8, chest 12, head 4.5,
/// upper arms 2.5), facing −z. Each bone carries a "skin" child shaped like its body's collider
/// (local position = the collider's centre, scale = its size for unit primitives).
inline nlohmann::json Figure() {
    return nlohmann::json::parse(R"({
  "name": "Figure",
  "components": [ { "type": "PuppetMaster", "muscles": [
      { "joint": "puppet/Pelvis", "target": "doll/Hips" },
      { "joint": "puppet/Spine", "target": "doll/Hips/Spine" },
      { "joint": "puppet/Chest", "target": "doll/Hips/Spine/Chest" },
      { "joint": "puppet/Head", "target": "doll/Hips/Spine/Chest/Head" },
      { "joint": "puppet/ArmL", "target": "doll/Hips/Spine/Chest/ArmL" },
      { "joint": "puppet/ArmR", "target": "doll/Hips/Spine/Chest/ArmR" } ] } ],
  "children": [
    { "name": "puppet", "children": [
      { "name": "Pelvis", "layer": "Ragdoll", "transform": { "position": [0, 0.95, 0] },
        "components": [ { "type": "Rigidbody", "mass": 12 }, { "type": "BoxCollider", "size": [0.3, 0.2, 0.2] } ] },
      { "name": "Spine", "layer": "Ragdoll", "transform": { "position": [0, 1.05, 0] },
        "components": [ { "type": "Rigidbody", "mass": 8 },
                        { "type": "BoxCollider", "size": [0.26, 0.16, 0.17], "center": [0, 0.1, 0] },
                        { "type": "ConfigurableJoint", "connectedBody": "puppet/Pelvis",
                          "lowAngularLimit": [-25, -15, -15], "highAngularLimit": [25, 15, 15] } ] },
      { "name": "Chest", "layer": "Ragdoll", "transform": { "position": [0, 1.25, 0] },
        "components": [ { "type": "Rigidbody", "mass": 12 },
                        { "type": "BoxCollider", "size": [0.34, 0.28, 0.2], "center": [0, 0.15, 0] },
                        { "type": "ConfigurableJoint", "connectedBody": "puppet/Spine",
                          "lowAngularLimit": [-20, -15, -15], "highAngularLimit": [20, 15, 15] } ] },
      { "name": "Head", "layer": "Ragdoll", "transform": { "position": [0, 1.58, 0] },
        "components": [ { "type": "Rigidbody", "mass": 4.5 },
                        { "type": "SphereCollider", "radius": 0.11, "center": [0, 0.12, 0] },
                        { "type": "ConfigurableJoint", "connectedBody": "puppet/Chest",
                          "lowAngularLimit": [-40, -30, -35], "highAngularLimit": [40, 30, 35] } ] },
      { "name": "ArmL", "layer": "Ragdoll", "transform": { "position": [0.25, 1.5, 0] },
        "components": [ { "type": "Rigidbody", "mass": 2.5 },
                        { "type": "CapsuleCollider", "radius": 0.045, "height": 0.32, "center": [0, -0.17, 0] },
                        { "type": "ConfigurableJoint", "connectedBody": "puppet/Chest",
                          "lowAngularLimit": [-90, -40, -20], "highAngularLimit": [90, 40, 120] } ] },
      { "name": "ArmR", "layer": "Ragdoll", "transform": { "position": [-0.25, 1.5, 0] },
        "components": [ { "type": "Rigidbody", "mass": 2.5 },
                        { "type": "CapsuleCollider", "radius": 0.045, "height": 0.32, "center": [0, -0.17, 0] },
                        { "type": "ConfigurableJoint", "connectedBody": "puppet/Chest",
                          "lowAngularLimit": [-90, -40, -120], "highAngularLimit": [90, 40, 20] } ] } ] },
    { "name": "doll", "children": [
      { "name": "Hips", "transform": { "position": [0, 0.95, 0] }, "children": [
        { "name": "skin", "transform": { "scale": [0.3, 0.2, 0.2] } },
        { "name": "Spine", "transform": { "position": [0, 0.1, 0] }, "children": [
          { "name": "skin", "transform": { "position": [0, 0.1, 0], "scale": [0.26, 0.16, 0.17] } },
          { "name": "Chest", "transform": { "position": [0, 0.2, 0] }, "children": [
            { "name": "skin", "transform": { "position": [0, 0.15, 0], "scale": [0.34, 0.28, 0.2] } },
            { "name": "Head", "transform": { "position": [0, 0.33, 0] }, "children": [
              { "name": "skin", "transform": { "position": [0, 0.12, 0], "scale": 0.22 } } ] },
            { "name": "ArmL", "transform": { "position": [0.25, 0.25, 0] }, "children": [
              { "name": "skin", "transform": { "position": [0, -0.17, 0], "scale": [0.09, 0.16, 0.09] } } ] },
            { "name": "ArmR", "transform": { "position": [-0.25, 0.25, 0] }, "children": [
              { "name": "skin", "transform": { "position": [0, -0.17, 0], "scale": [0.09, 0.16, 0.09] } } ] } ] } ] } ] } ] }
  ]
})");
}

}  // namespace puppet_rig
