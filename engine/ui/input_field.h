// InputField: one line of editable text. Selecting it (a tap) starts editing: the platform's
// text input goes on (the on-screen keyboard on phones), a blinking caret shows where typed
// text goes, and Backspace, Delete, Left, Right, Home and End edit. Return, a tap elsewhere or
// Escape (which restores the text from before the edit) end the edit, and onEndEdit gets the
// text. The field shows its text through a Text child and a placeholder while empty.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class Image;
class Text;

/// What may be typed, numbered as templates write them.
enum class ContentType {
    Standard = 0,
    IntegerNumber = 2,  ///< digits, with one leading minus sign
    DecimalNumber = 3,  ///< digits, one decimal point, one leading minus sign
    Alphanumeric = 4,   ///< letters A–Z, a–z and digits
    Password = 7,       ///< anything, shown as asterisks
    Pin = 8,            ///< digits, shown as asterisks
};

class InputField : public Selectable, public IPointerClickHandler, public IKeyboardHandler {
public:
    /// Shows the text; null: the Text on a child named "Text".
    Ref<Text> textComponent;
    /// Shown while the text is empty; null: the graphic on a child named "Placeholder".
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    /// Most characters (code points) the text may hold; 0: no limit.
    int characterLimit = 0;
    bool readOnly = false;
    float caretBlinkRate = 0.85f;  ///< blinks per second; 0: steady
    float caretWidth = 2;          ///< canvas units
    Color caretColor{0.2f, 0.2f, 0.2f, 1};

    UiEvent<const std::string&> onValueChanged;
    /// The text, when an edit ends.
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    /// Replace the text (cut to what the content type and limit allow); the caret goes to the end.
    void SetText(std::string_view text);
    bool isFocused() const { return focused_; }
    /// Caret position in code points from the start.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);

    /// Start editing (also done by selecting the field).
    void ActivateInputField();
    /// End editing: text input off, onEndEdit with the text.
    void DeactivateInputField();

    void OnSelect() override;
    void OnDeselect() override;
    void OnPointerClick(PointerEventData& data) override;
    void OnTextInput(std::string_view utf8) override;
    void OnKey(std::string_view name, bool down, bool repeat) override;

    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    /// Append what of utf8 the content type and limit allow at the caret; true if anything was.
    bool Insert(std::string_view utf8);
    bool Accepts(char32_t c, const std::u32string& before) const;
    void Changed();
    void ShowText();
    void PlaceCaret(bool visible);
    Text* TextComponent();

    std::u32string chars_;  ///< the text as code points (the caret counts these)
    std::string text_;      ///< the same, UTF-8
    std::string original_;  ///< the text when the edit began (Escape restores it)
    int caret_ = 0;
    bool focused_ = false;
    float blinkTime_ = 0;
    Ref<GameObject> caretObject_;
};

}  // namespace engine
