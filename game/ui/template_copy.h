// Copies of a node of a window's template: list entries are made from the hidden entry that the
// window template carries at a known path, by instantiating that node's part of the template.
#pragma once

#include <string_view>

#include "engine/scene/game_object.h"

namespace TemplateCopy {

/// A new object built from the node at nodePath ("Root/list/item") of the template templatePath,
/// as a child of parent; null (after an error) when either is missing.
engine::GameObject* InstantiateNode(std::string_view templatePath, std::string_view nodePath,
                                    engine::Transform* parent);

}  // namespace TemplateCopy
