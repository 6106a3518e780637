// A choice among up to 32 texts, stepped through with its "Right" (back) and "Left" (forward)
// buttons; the current text is its label. Its entries belong to whoever uses it now: a combo
// leaving its window forgets them.
#pragma once

#include "app/gui/GuiWidget.h"

constexpr int COMBO_MAX_ENTRIES = 32; // AddEntry refuses beyond this

class ComboWidget : public GuiWidget {
  public:
    ComboWidget();
    // False when 32 entries are held. A null text adds the entry as it was left.
    bool AddEntry(const char* text);
    const char* Entry(int i) const;
    int Count() const { return count; }

    void RefreshLabel() override;
    void Layout() override;
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;
    bool Notify() override;
    void Detach() override;

    BodyNode* LeftPart() const { return leftPart; }
    BodyNode* RightPart() const { return rightPart; }

    int current = 0; // the entry shown; the creator may set it

    static GuiWidget* Make() { return new ComboWidget(); }

  private:
    int count = 0;
    char entries[COMBO_MAX_ENTRIES][WIDGET_NAME_SIZE] = {};
    BodyNode* leftPart = nullptr;
    BodyNode* rightPart = nullptr;
};
