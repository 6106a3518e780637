// The TITLE widget: a titled panel holding an ordered list of child widgets, each hung on the
// previous one's "dummy" part, that grows from nothing to full size when it opens.
#pragma once

#include "app/gui/GuiWidget.h"

constexpr float WINDOW_OPEN_STEP = 0.05f; // of full size per fixed step: 20 steps to open
constexpr float WINDOW_DRAG_LIFT = 15.0f; // the layer comes this much forward while dragged

class GuiWindow : public GuiWidget {
  public:
    GuiWindow();
    // Every child is removed (destroyed or pooled).
    ~GuiWindow() override;

    // Creates a child of kind (kind 8: takes userWidget instead) with the window's look set,
    // sets it up for the window's layer, appends it and draws its label. Null when none is made.
    virtual GuiWidget* AddChild(int childKind, const char* childName, uint32_t childId,
                                SceneController* childListener, uint32_t childCookie,
                                GuiWidget* userWidget);
    virtual void RemoveChildByName(const char* childName);
    virtual void RemoveChildById(uint32_t childId);
    virtual void AppendChild(GuiWidget* widget);
    virtual void RemoveChild(GuiWidget* widget);
    GuiWidget* FindChildById(uint32_t childId) const;
    GuiWidget* FindChildByName(const char* childName) const;
    GuiWidget* FirstChild() const { return children; }

    void Detach() override;
    void Hide() override;
    void RefreshLabel() override;
    void Layout() override;
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;
    bool Notify() override;
    void BeginCapture(int button) override;
    bool Drag(const Vector3& delta) override;
    bool EndCapture() override;
    void Animate() override;
    GuiWidget* FindByObject(const BodyInstance* picked) override;
    bool SetRandomValue() override;

    // Children put away with their CLOSE sound (when the layer's menus are not held hidden);
    // back at rest size; closed. The window object itself stays as it is.
    void CloseSequence();
    // Shown with its visible children, starting at zero size, with the OPEN sound.
    void FadeIn();
    // Only the window's own object out of view.
    void HideObject() { GuiWidget::Hide(); }

    bool IsOpen() const { return open != 0; }
    float ScaleFactor() const { return scaleFactor; }
    const Vector3& FullScale() const { return fullScale; }
    BodyNode* ClosePart() const { return closePart; }
    BodyNode* TitlePart() const { return titlePart; }

    WidgetLookSet* lookSet = nullptr; // the children's looks; set by the creating layer

  private:
    void SetRootScale(float factor);
    BodyNode* AnchorBefore(const GuiWidget* widget) const;
    BodyNode* PickedPart(const PickResult* pick) const;

    uint8_t open = 0;
    BodyNode* firstChildAnchor = nullptr;
    float scaleFactor = 1.0f;
    float scaleStep = 0.0f;
    Vector3 fullScale = Vector3(0.0f, 0.0f, 0.0f);
    BodyNode* closePart = nullptr;
    BodyNode* titlePart = nullptr;
    GuiWidget* children = nullptr;
};

// The factory's maker for kind 6.
GuiWidget* MakeGuiWindow();
