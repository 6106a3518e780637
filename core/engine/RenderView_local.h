// What the 3D view's files share besides the class itself.
#pragma once

class RenderView;

// Loads or clears the current view (the one whose projection the per-vertex code uses).
void SetCurrentRenderView(RenderView* view);
