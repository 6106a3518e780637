#include "avatar/FaceEditorGui.h"

namespace {

FaceEditorGui& Gui() {
    static FaceEditorGui gui;
    return gui;
}

} // namespace

void SetFaceEditorGui(const FaceEditorGui& gui) {
    Gui() = gui;
}
const FaceEditorGui& GetFaceEditorGui() {
    return Gui();
}
