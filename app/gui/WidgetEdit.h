// A one-line text field of at most 16 characters (upper-case first letter, then lower case,
// digits and '_'). Editing starts when the field gets the focus: its layer then takes the
// keys; Enter ends it and reports the text, Esc ends it silently.
#pragma once

#include "app/gui/GuiWidget.h"
#include "app/gui/WidgetParts.h"

constexpr int EDIT_MAX_LENGTH = 16; // further characters are refused with ERROR
constexpr float EDIT_CARET_AWAY = 10000.0f; // the caret's x while out of sight
constexpr int EDIT_BLINK_SHOWN = 10; // fixed steps the caret stays shown, then hidden
constexpr int EDIT_BLINK_HIDDEN = 4;

class EditWidget : public GuiWidget {
  public:
    EditWidget();

    void RefreshLabel() override;
    void Layout() override;
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;
    bool Notify() override;
    bool OnKeyDown(unsigned vk, unsigned p2, unsigned p3) override;
    bool OnKeyUp(unsigned vk, unsigned p2, unsigned p3) override;
    // The caret's blink, while editing.
    void Animate() override;
    bool OnClose() override;
    // Begins editing: the layer takes the keys for this field.
    void OnFocus() override;
    // Ends editing.
    void OnBlur() override;

    bool IsEditing() const { return editing != 0; }
    int Length() const { return length; }
    int Scroll() const { return scroll; }
    int CaretColumn() const { return caretColumn; }
    int VisibleColumns() const { return visibleColumns; }
    BodyNode* Field() const { return field; }
    BodyNode* Caret() const { return caret; }

    static GuiWidget* Make() { return new EditWidget(); }

  private:
    void EndEditing();
    void FitScroll();
    void PlaceCaret(bool shown);

    BodyNode* field = nullptr; // "Picker"
    BodyNode* caret = nullptr; // "Repere"
    int visibleColumns = 0;
    int textOffset = 0; // pixels from the left edge where the text starts
    int caretColumn = 0;
    int scroll = 0;
    int length = 0;
    int blinkCounter = 0;
    int blinkHidden = 0;
    uint8_t editing = 0;
    TrackAxis caretAxis;
};
