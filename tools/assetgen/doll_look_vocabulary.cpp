// The accessory table: each name a step may use, its parameters (with their defaults) and the
// builder call it makes.
#include "tools/assetgen/doll_look_vocabulary.h"

namespace assetgen::looks {

namespace {

// Ties each accessory name to the builder call that makes it. A row holds the name, an ordered
// parameter list and a captureless lambda, which fits the plain function pointer in Wear. FindWear
// turns a name into its row; the parameter list then says which arguments to gather, and put
// applies them to a Builder. The lambdas read arguments by position, so the Args vector must hold
// one entry per parameter, in the row's order, with fallbacks already filled in. Colours made here
// carry no fallback, so a step has to supply them.
Param C(const char* name) {
    return {name, Kind::Colour, std::nullopt};
}
// Leaving out the fallback makes the number compulsory, which is not the same as a fallback of 0:
// brimHat's tilt may be omitted and becomes 0, while its brim must be given. Whole, Flag and
// MaybeColour parameters are written out as braces in their rows, since these two helpers cover
// only Colour and Number.
Param N(const char* name, std::optional<double> fallback = std::nullopt) {
    return {name, Kind::Number, fallback};
}

}  // namespace

const std::vector<Wear>& Wears() {
    static const std::vector<Wear> wears = {
        // Headwear.
        {"helmet",
         {C("colour"), N("brow", 0.28), N("grow", 1.12)},
         [](Builder& b, const Args& a) { b.Helmet(a[0].colour, a[1].number, a[2].number); }},
        {"fullHelm", {C("colour"), C("slit")}, [](Builder& b, const Args& a) { b.FullHelm(a[0].colour, a[1].colour); }},
        {"horns", {C("colour"), N("size", 1.0)}, [](Builder& b, const Args& a) { b.Horns(a[0].colour, a[1].number); }},
        {"crown",
         {C("colour"), C("gem"), {"spikes", Kind::Whole, 5}},
         [](Builder& b, const Args& a) { b.Crown(a[0].colour, a[1].colour, static_cast<int>(a[2].number)); }},
        {"brimHat",
         {C("colour"), C("band"), N("brim"), N("crown"), N("height"), N("tilt", 0)},
         [](Builder& b, const Args& a) {
             // The last four arguments are all doubles, so swapping two still compiles and only
             // shows in the shape: a[2] is brim, a[3] crown, a[4] height, a[5] tilt. The vector
             // needs six entries even when the step leaves tilt out.
             b.BrimHat(a[0].colour, a[1].colour, a[2].number, a[3].number, a[4].number, a[5].number);
         }},
        {"coneHat",
         {C("colour"), C("brim"), N("height"), N("lean")},
         [](Builder& b, const Args& a) { b.ConeHat(a[0].colour, a[1].colour, a[2].number, a[3].number); }},
        {"cap", {C("colour"), C("visor")}, [](Builder& b, const Args& a) { b.Cap(a[0].colour, a[1].colour); }},
        {"beanie", {C("colour"), C("pom")}, [](Builder& b, const Args& a) { b.Beanie(a[0].colour, a[1].colour); }},
        {"bubble", {C("colour"), C("visor")}, [](Builder& b, const Args& a) { b.Bubble(a[0].colour, a[1].colour); }},
        {"nemes", {C("colour"), C("stripe")}, [](Builder& b, const Args& a) { b.Nemes(a[0].colour, a[1].colour); }},
        {"antenna", {C("colour"), C("ball")}, [](Builder& b, const Args& a) { b.Antenna(a[0].colour, a[1].colour); }},
        // Hair and face.
        {"beard", {C("colour"), N("size", 1.0)}, [](Builder& b, const Args& a) { b.Beard(a[0].colour, a[1].number); }},
        {"longHair", {}, [](Builder& b, const Args&) { b.LongHair(); }},
        {"ponytail", {}, [](Builder& b, const Args&) { b.Ponytail(); }},
        {"bun", {}, [](Builder& b, const Args&) { b.Bun(); }},
        {"mohawk", {}, [](Builder& b, const Args&) { b.Mohawk(); }},
        {"afro", {C("colour")}, [](Builder& b, const Args& a) { b.Afro(a[0].colour); }},
        {"nose", {C("colour"), N("radius")}, [](Builder& b, const Args& a) { b.Nose(a[0].colour, a[1].number); }},
        {"roundEars",
         {C("colour"), N("radius")},
         [](Builder& b, const Args& a) { b.RoundEars(a[0].colour, a[1].number); }},
        {"glasses", {C("colour")}, [](Builder& b, const Args& a) { b.Glasses(a[0].colour); }},
        {"eyePatch", {C("colour")}, [](Builder& b, const Args& a) { b.EyePatch(a[0].colour); }},
        // Clothes, armour and gear.
        {"shield",
         {C("rim"), C("field"), C("boss"), {"cross", Kind::Flag, 0}, N("radius", 0.17)},
         [](Builder& b, const Args& a) {
             // A flag travels as a number, and any non-zero value turns the cross on; the fallback
             // 0 leaves it off. The "boss" in a[2] is one of the shield's three colours, unrelated
             // to the boss doll.
             b.Shield(a[0].colour, a[1].colour, a[2].colour, a[3].number != 0, a[4].number);
         }},
        {"sword",
         {C("blade"), C("hilt"), N("length", 0.55)},
         [](Builder& b, const Args& a) { b.Sword(a[0].colour, a[1].colour, a[2].number); }},
        {"shoulderPads",
         {C("colour"), {"spikes", Kind::MaybeColour, std::nullopt}, N("size", 1.0)},
         [](Builder& b, const Args& a) { b.ShoulderPads(a[0].colour, a[1].given, a[1].colour, a[2].number); }},
        {"backpack",
         {C("colour"), N("width", 0.13), N("height", 0.17)},
         [](Builder& b, const Args& a) { b.Backpack(a[0].colour, a[1].number, a[2].number); }},
        // A cape's length is in doll heights of 1.8 m.
        {"cape",
         {C("colour"), N("length")},
         [](Builder& b, const Args& a) { b.Cape(a[0].colour, a[1].number * b.sy); }},
        {"scarf", {C("colour")}, [](Builder& b, const Args& a) { b.Scarf(a[0].colour); }},
        {"collar", {C("colour")}, [](Builder& b, const Args& a) { b.Collar(a[0].colour); }},
        {"skirt", {C("colour"), N("length")}, [](Builder& b, const Args& a) { b.Skirt(a[0].colour, a[1].number); }},
        {"belt", {C("colour"), C("buckle")}, [](Builder& b, const Args& a) { b.Belt(a[0].colour, a[1].colour); }},
        {"buttons",
         {{"count", Kind::Whole, std::nullopt}, C("colour")},
         [](Builder& b, const Args& a) { b.Buttons(static_cast<int>(a[0].number), a[1].colour); }},
        {"chestGem",
         {C("colour"), N("across", 0), N("rise")},
         [](Builder& b, const Args& a) { b.ChestGem(a[0].colour, a[1].number, a[2].number); }},
        {"shortsBelowHip", {N("drop")}, [](Builder& b, const Args& a) { b.ShortsBelowHip(a[0].number); }},
        // Props of one or two looks.
        {"chefHat", {C("colour")}, [](Builder& b, const Args& a) { b.ChefHat(a[0].colour); }},
        {"neckFlap", {C("colour")}, [](Builder& b, const Args& a) { b.NeckFlap(a[0].colour); }},
        {"hatBrim", {C("colour")}, [](Builder& b, const Args& a) { b.HatBrim(a[0].colour); }},
        {"crestHorns", {C("colour")}, [](Builder& b, const Args& a) { b.CrestHorns(a[0].colour); }},
        {"boxHead", {C("colour"), C("visor")}, [](Builder& b, const Args& a) { b.BoxHead(a[0].colour, a[1].colour); }},
        {"scar", {C("colour")}, [](Builder& b, const Args& a) { b.Scar(a[0].colour); }},
        {"crest", {C("colour")}, [](Builder& b, const Args& a) { b.Crest(a[0].colour); }},
        {"plume", {C("colour")}, [](Builder& b, const Args& a) { b.Plume(a[0].colour); }},
        {"santaHat", {C("colour"), C("trim")}, [](Builder& b, const Args& a) { b.SantaHat(a[0].colour, a[1].colour); }},
        {"pumpkinHead",
         {C("colour"), C("stem"), C("glow")},
         [](Builder& b, const Args& a) { b.PumpkinHead(a[0].colour, a[1].colour, a[2].colour); }},
        {"carrotNose", {C("colour")}, [](Builder& b, const Args& a) { b.CarrotNose(a[0].colour); }},
        {"boxingGloves", {C("colour")}, [](Builder& b, const Args& a) { b.BoxingGloves(a[0].colour); }},
        {"pandaPatches", {C("colour")}, [](Builder& b, const Args& a) { b.PandaPatches(a[0].colour); }},
        {"sprinkles",
         {C("colour"), C("second")},
         [](Builder& b, const Args& a) { b.Sprinkles(a[0].colour, a[1].colour); }},
        {"earrings", {C("colour")}, [](Builder& b, const Args& a) { b.Earrings(a[0].colour); }},
        {"browGem", {C("colour")}, [](Builder& b, const Args& a) { b.BrowGem(a[0].colour); }},
    };
    // The table is built on the first call and lives until the program ends. Being const, it never
    // grows or moves its rows, so pointers into it stay valid.
    return wears;
}

// The match is exact and case-sensitive, and the result points into the shared table, so the
// caller must not delete it.
const Wear* FindWear(const std::string& name) {
    // The loop variable has to stay a reference: with a copy, the returned address would dangle.
    // If two rows shared a name, the earlier one would win and the later could never be reached.
    for (const Wear& w : Wears())
        if (name == w.name) return &w;
    // Null means the name is unknown, as with "Helmet" for "helmet" or an empty string, so callers
    // must test for it before using params or put.
    return nullptr;
}

}  // namespace assetgen::looks
