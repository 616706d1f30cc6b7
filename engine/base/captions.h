// Captions: the one lookup every caption passes through on its way to the screen. Captions are
// written in the source language (Chinese) and the source text is the key; a table for another
// language maps it to the translation. Numbers in a caption are placeholders: "关卡 12" finds the
// entry for "关卡 {0}" and shows its translation with 12 put back in place of {0}. A caption with no
// entry shows as written; a debug build logs each such caption once.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Captions {
public:
    using Table = std::unordered_map<std::string, std::string>;

    /// Show captions in a language through its table; an empty table is the source language
    /// (every caption as written). Texts look their captions up again on their next draw.
    static void Use(std::string language, Table table);
    /// The language in use ("" before any Use: the source language).
    static const std::string& language();
    /// Changes with every Use; a text that looked up its caption under another generation looks again.
    static unsigned generation();
    /// True while captions show as written (no table in use).
    static bool showsSource();

    /// The caption in the language in use.
    static std::string Translate(std::string_view caption);
    /// The table in use has an entry for the caption, exactly or by its number pattern; a caption
    /// that needs none (see NeedsTranslation) counts as having one.
    static bool Has(std::string_view caption);
    /// Captions asked for since the last Use that needed a translation and had none, in order.
    static const std::vector<std::string>& missing();

    /// A caption is written in the source language when it holds any character outside ASCII;
    /// numbers, signs and Latin names ("+500", "0%", "POPDOLL") show as written in every language.
    static bool NeedsTranslation(std::string_view caption);
    /// The caption with each run of decimal digits replaced by {0}, {1}, … in order; the runs go to
    /// numbers when given.
    static std::string Pattern(std::string_view caption, std::vector<std::string>* numbers = nullptr);
};

}  // namespace engine
