/*
 * Answers caption lookups from one table shared by the whole program. Translate returns a caption
 * unchanged when the table is empty or the text is pure ASCII; otherwise it tries the exact text,
 * then the text with its digit runs turned into placeholders, and puts the digits back into the
 * entry found. A caption without an entry comes back as written and is noted once. Use replaces
 * the table and starts that record afresh.
 */
#include "engine/base/captions.h"

#include <unordered_set>

#include "engine/base/log.h"

namespace engine {
namespace {

struct State {
    std::string language;
    Captions::Table table;
    unsigned generation = 1;
    std::vector<std::string> missing;
    // Tells whether a caption is already in missing, which keeps the order of first request. The
    // two are filled and cleared together.
    std::unordered_set<std::string> missingSet;
};

State& S() {
    static State s;
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The translation of a pattern with its {i} placeholders filled from numbers; a placeholder
// without a number stays as written.
std::string Fill(std::string_view text, const std::vector<std::string>& numbers) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            while (j < text.size() && IsDigit(text[j])) index = index * 10 + static_cast<std::size_t>(text[j++] - '0');
            // Needs at least one digit, a closing brace and a number for that index. With one
            // number, "{0}" is replaced, while "{}" and "{1}" are copied as they stand.
            if (j > i + 1 && j < text.size() && text[j] == '}' && index < numbers.size()) {
                out += numbers[index];
                // Lands on the closing brace; the loop's own step then moves past it.
                i = j;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The entry for a caption, exactly or by its number pattern; null when the table has none.
const std::string* Find(std::string_view caption, std::vector<std::string>& numbers) {
    const Captions::Table& table = S().table;
    // An exact hit leaves numbers empty, which tells Translate to return the entry without filling
    // it.
    if (const auto it = table.find(std::string(caption)); it != table.end()) return &it->second;
    const std::string pattern = Captions::Pattern(caption, &numbers);
    // Without digits the pattern equals the caption, which the exact lookup has just missed.
    if (numbers.empty()) return nullptr;
    const auto it = table.find(pattern);
    return it != table.end() ? &it->second : nullptr;
}

void NoteMissing(std::string_view caption) {
    State& s = S();
    std::string key(caption);
    if (!s.missingSet.insert(key).second) return;
#ifndef NDEBUG
    Log::Warning("caption '{}' has no {} text; shown as written", key, s.language);
#endif
    s.missing.push_back(std::move(key));
}

}  // namespace

void Captions::Use(std::string language, Table table) {
    State& s = S();
    s.language = std::move(language);
    s.table = std::move(table);
    s.missing.clear();
    s.missingSet.clear();
    // Texts compare this number with the one they last saw, so it has to change even when the same
    // language is set again.
    ++s.generation;
}

const std::string& Captions::language() {
    return S().language;
}

unsigned Captions::generation() {
    return S().generation;
}

bool Captions::showsSource() {
    return S().table.empty();
}

std::string Captions::Translate(std::string_view caption) {
    if (showsSource() || !NeedsTranslation(caption)) return std::string(caption);
    std::vector<std::string> numbers;
    if (const std::string* entry = Find(caption, numbers)) return numbers.empty() ? *entry : Fill(*entry, numbers);
    NoteMissing(caption);
    return std::string(caption);
}

// Unlike Translate, a miss here is not recorded in missing.
bool Captions::Has(std::string_view caption) {
    std::vector<std::string> numbers;
    return !NeedsTranslation(caption) || Find(caption, numbers) != nullptr;
}

const std::vector<std::string>& Captions::missing() {
    return S().missing;
}

// Every byte of a non-ASCII character in UTF-8 is 0x80 or above. The cast matters where char is
// signed, since such bytes would compare as negative.
bool Captions::NeedsTranslation(std::string_view caption) {
    for (const char c : caption)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

std::string Captions::Pattern(std::string_view caption, std::vector<std::string>* numbers) {
    std::string out;
    out.reserve(caption.size());
    int count = 0;
    for (std::size_t i = 0; i < caption.size();) {
        if (!IsDigit(caption[i])) {
            out += caption[i++];
            continue;
        }
        const std::size_t begin = i;
        while (i < caption.size() && IsDigit(caption[i])) ++i;
        // Runs are kept as text, so leading zeros survive: "关卡 07-3" gives "关卡 {0}-{1}" with "07"
        // and "3".
        if (numbers) numbers->emplace_back(caption.substr(begin, i - begin));
        out += '{' + std::to_string(count++) + '}';
    }
    return out;
}

}  // namespace engine
