// Editing one line of text: filtering by content type, caret movement, the caret's drawing and
// the platform's text input.
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/platform/input.h"
#include "engine/render/font.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

// Keeps the line being edited as code points in chars_, with caret_ as an index into it, and
// mirrors it as UTF-8 in text_. Typed text passes Insert and Accepts, then Changed re-encodes it,
// tells the listeners and refreshes the display. ActivateInputField and DeactivateInputField
// bracket an edit and also drive the selection, whose callbacks lead back into them; focused_
// stops that loop. Keys and typed text are ignored outside an edit. While one runs, Update blinks
// the caret through PlaceCaret.
std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool IsLatinLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool Masked(ContentType t) {
    return t == ContentType::Password || t == ContentType::Pin;
}

}  // namespace

// An assigned component wins over the child named "Text". The lookup is repeated until it
// succeeds, so SetText also works before Awake.
Text* InputField::TextComponent() {
    if (!textComponent)
        if (Transform* child = transform()->Find("Text")) textComponent = child->gameObject()->GetComponent<Text>();
    return textComponent.Get();
}

void InputField::Awake() {
    TextComponent();
    if (!placeholder)
        if (Transform* child = transform()->Find("Placeholder"))
            placeholder = child->gameObject()->GetComponent<Graphic>();
    ShowText();
}

// before is the whole line, not just the part left of the caret; caret_ supplies the position. In
// an integer field holding "12", a minus is taken at caret 0, giving "-12", and refused at caret
// 2.
bool InputField::Accepts(char32_t c, const std::u32string& before) const {
    if (c < 0x20 || c == 0x7F) return false;  // one line: no newlines or other controls
    const bool atStart = caret_ == 0;
    const bool hasMinus = before.find(U'-') != std::u32string::npos;
    switch (contentType) {
        case ContentType::IntegerNumber:
            return IsDigit(c) || (c == U'-' && atStart && !hasMinus);
        case ContentType::DecimalNumber:
            return IsDigit(c) || (c == U'-' && atStart && !hasMinus) ||
                   (c == U'.' && before.find(U'.') == std::u32string::npos);
        case ContentType::Alphanumeric:
            return IsDigit(c) || IsLatinLetter(c);
        case ContentType::Pin:
            return IsDigit(c);
        case ContentType::Standard:
        case ContentType::Password:
        default:
            return true;
    }
}

// Refused characters are skipped, not fatal: "1a2" pasted into an integer field gives "12". The
// limit counts code points, and zero or less means no limit. text_ and the listeners are left to
// the caller.
bool InputField::Insert(std::string_view utf8) {
    bool any = false;
    for (const char32_t c : DecodeUtf8(utf8)) {
        if (characterLimit > 0 && static_cast<int>(chars_.size()) >= characterLimit) break;
        if (!Accepts(c, chars_)) continue;
        chars_.insert(chars_.begin() + caret_, c);
        ++caret_;
        any = true;
    }
    return any;
}

void InputField::SetText(std::string_view text) {
    const std::string before = text_;
    chars_.clear();
    // Must precede Insert, which inserts at caret_ and would otherwise index past the cleared
    // line.
    caret_ = 0;
    Insert(text);
    text_ = EncodeUtf8(chars_);
    if (text_ != before) onValueChanged.Invoke(text_);
    // Runs after the listeners, so if one of them calls SetText, its text is what stays displayed.
    ShowText();
}

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, static_cast<int>(chars_.size()));
    blinkTime_ = 0;
}

// Call after editing chars_. Unlike SetText it notifies without comparing, so callers come here
// only when something changed.
void InputField::Changed() {
    text_ = EncodeUtf8(chars_);
    blinkTime_ = 0;
    onValueChanged.Invoke(text_);
    ShowText();
}

void InputField::ShowText() {
    if (Text* t = TextComponent()) {
        t->localize = false;  // what the player typed is no caption
        // One star per code point; counting the bytes of text_ would show two for "é".
        t->SetText(Masked(contentType) ? std::string(chars_.size(), '*') : text_);
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(chars_.empty());
}

void InputField::ActivateInputField() {
    if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
    // Set before the selection below, because selecting this object calls OnSelect, which comes
    // back here.
    focused_ = true;
    // Escape restores this snapshot; a SetText during the edit does not update it.
    original_ = text_;
    caret_ = static_cast<int>(chars_.size());
    blinkTime_ = 0;
    Input::StartTextInput();
    if (EventSystem::Current().currentSelectedGameObject() != gameObject())
        EventSystem::Current().SetSelectedGameObject(gameObject());
    PlaceCaret(true);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared first, so that the OnDeselect caused below returns at once and onEndEdit fires once
    // per edit.
    focused_ = false;
    Input::StopTextInput();
    PlaceCaret(false);
    onEndEdit.Invoke(text_);
    // A listener of onEndEdit may have selected another object; that selection is kept.
    if (EventSystem::Current().currentSelectedGameObject() == gameObject())
        EventSystem::Current().SetSelectedGameObject(nullptr);
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnTextInput(std::string_view utf8) {
    // Read-only blocks typing and deleting, while the caret keys still work.
    if (!focused_ || readOnly) return;
    if (Insert(utf8)) Changed();
}

void InputField::OnKey(std::string_view name, bool down, bool) {
    if (!focused_ || !down) return;
    const int size = static_cast<int>(chars_.size());
    if (name == "Return" || name == "Keypad Enter") {
        DeactivateInputField();
    } else if (name == "Escape") {
        // Put back what was there before the edit; the edit still ends with that text.
        chars_ = DecodeUtf8(original_);
        caret_ = static_cast<int>(chars_.size());
        if (EncodeUtf8(chars_) != text_) Changed();
        DeactivateInputField();
    } else if (name == "Backspace") {
        if (readOnly || caret_ == 0) return;
        // With "abc" and the caret at 2, Backspace removes "b" and moves the caret to 1; Delete
        // removes "c" and leaves it at 2.
        chars_.erase(chars_.begin() + caret_ - 1);
        --caret_;
        Changed();
    } else if (name == "Delete") {
        if (readOnly || caret_ >= size) return;
        chars_.erase(chars_.begin() + caret_);
        Changed();
    } else if (name == "Left") {
        SetCaretPosition(caret_ - 1);
    } else if (name == "Right") {
        SetCaretPosition(caret_ + 1);
    } else if (name == "Home") {
        SetCaretPosition(0);
    } else if (name == "End") {
        SetCaretPosition(size);
    }
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    if (!focused_) return;
    blinkTime_ += Time::unscaledDeltaTime();
    // The rate is in blinks per second, shown for the first half of each: at 2, visible until 0.25
    // s, hidden until 0.5 s. Zero or less keeps the caret steady.
    PlaceCaret(caretBlinkRate <= 0 || std::fmod(blinkTime_ * caretBlinkRate, 1.0f) < 0.5f);
}

// The caret object is created when first shown and afterwards only switched on and off.
void InputField::PlaceCaret(bool visible) {
    Text* t = TextComponent();
    RectTransform* textRect = t ? t->rectTransform() : nullptr;
    if (!textRect) return;
    GameObject* caret = caretObject_.Get();
    if (!visible) {
        if (caret) caret->SetActive(false);
        return;
    }
    if (!caret) {
        caret = GameObject::Create("Caret", textRect, true);
        Image& image = caret->AddComponent<Image>();
        image.raycastTarget = false;
        caretObject_ = caret;
    }
    if (auto* image = caret->GetComponent<Image>()) image->color = caretColor;
    // The caret sits after the caret_-th character of the line as the text lays it out.
    Font& font = t->ResolvedFont();
    const TextSettings settings = t->settings();
    const std::string shown = Masked(contentType) ? std::string(chars_.size(), '*') : text_;
    // Measured in the form displayed, stars included, or the caret would drift from the glyphs.
    const std::string before =
        Masked(contentType) ? std::string(static_cast<std::size_t>(caret_), '*') : EncodeUtf8(chars_.substr(0, caret_));
    const float prefix = before.empty() ? 0 : font.Measure(before, settings).x;
    const float full = shown.empty() ? 0 : font.Measure(shown, settings).x;
    // Measuring a fixed letter gives the caret a height even when the field is empty.
    const float line = font.Measure("I", settings).y;
    const Rect r = textRect->rect();
    // Alignment values run row by row, three to a row: 5 gives column 2 (right) and row 1
    // (middle).
    const int column = static_cast<int>(t->alignment) % 3, row = static_cast<int>(t->alignment) / 3;
    // In a rectangle 200 wide with text 80 wide, centred text starts at 60 and right-aligned text
    // at 120; prefix is added to that.
    const float start = column == 0 ? 0 : column == 1 ? (r.width - full) / 2 : r.width - full;
    const float y = row == 0 ? r.height - line / 2 : row == 1 ? r.height / 2 : line / 2;
    RectTransform* rt = caret->rectTransform();
    // Both anchors sit in the lower left corner, so the position counts from there and the size
    // delta is the caret's full size.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetSizeDelta({caretWidth, line});
    rt->SetAnchoredPosition({start + prefix, y});
    caret->SetActive(true);
}

}  // namespace engine
