// Template support for the UI: every UI component type registered in ComponentRegistry with a
// reader for its settings. engine/ui/TEMPLATES.md lists the settings.
#pragma once

namespace engine {

/// Register the UI component types; safe to call repeatedly.
void RegisterUiComponents();

}  // namespace engine
