// The template loader with every component registered: parse any text and build what it holds.
#include <cstdint>
#include <string>

#include "engine/assets/template.h"
#include "engine/scene/scene.h"
#include "game/app/game_components.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterGameComponents(), true);
    (void)registered;
    const auto tmpl =
        engine::Template::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz/Template", "fuzz.json");
    if (tmpl) engine::Instantiate(tmpl.get());
    engine::Scene::ResetForTests();
    return 0;
}
