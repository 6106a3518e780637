// The Direct3D device of the stand-in: render and texture-stage states kept as given and turned
// into one rasterizer state when something changed, and DrawPrimitive of transformed vertices.
#pragma once

#include "platform/ddraw/DdCommon.h"
#include "platform/raster/Rasterizer.h"

#include <vector>

class DdSurface;
class DdTexture;
class DdViewport;

// Render-state and stage-state numbers the device keeps (values at or above are refused).
constexpr int DD_RENDER_STATE_COUNT = 64;
constexpr int DD_STAGE_STATE_COUNT = 32;
constexpr int DD_STAGE_COUNT = 2;

class DdDevice final : public DdCounted<D3DDevice> {
  public:
    // Null when out of memory; takes a reference to target.
    static DdDevice* Create(DdSurface* target);

    DDResult AddViewport(D3DViewport* viewport) override;
    DDResult SetCurrentViewport(D3DViewport* viewport) override;
    DDResult SetRenderState(D3DRenderStateType state, uint32_t value) override;
    DDResult GetRenderState(D3DRenderStateType state, uint32_t* value) override;
    DDResult SetTextureStageState(uint32_t stage, D3DTextureStageStateType state,
                                  uint32_t value) override;
    DDResult GetTextureStageState(uint32_t stage, D3DTextureStageStateType state,
                                  uint32_t* value) override;
    DDResult SetTexture(uint32_t stage, D3DTexture* texture) override;
    DDResult EnumTextureFormats(DDEnumPixelFormatCallback callback, void* context) override;
    DDResult DrawPrimitive(D3DPrimitiveType type, uint32_t vertexFormat, const void* vertices,
                           uint32_t count, uint32_t flags) override;
    DDResult BeginScene() override;
    DDResult EndScene() override;

    DdSurface* Target() const { return target; }

  private:
    DdDevice() = default;
    ~DdDevice() override;
    // The rasterizer's state from the device's states; false when it cannot draw them.
    RasterState BuildState() const;
    bool PrepareRaster();
    void Draw(D3DPrimitiveType type, const RasterVertex* v, int count);
    bool Culled(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                bool flipped) const;

    DdSurface* target = nullptr; // held
    std::vector<DdViewport*> viewports; // held
    DdViewport* current = nullptr;
    bool inScene = false;
    uint32_t renderStates[DD_RENDER_STATE_COUNT] = {};
    uint32_t stageStates[DD_STAGE_COUNT][DD_STAGE_STATE_COUNT] = {};
    DdTexture* textures[DD_STAGE_COUNT] = {}; // held

    Rasterizer raster;
    bool stateDirty = true;
    bool stateGood = false;
    // What the rasterizer was last given, to notice a flip or a key set after binding.
    RasterSurface* lastColor = nullptr;
    RasterSurface* lastDepth = nullptr;
    bool lastKeyed = false;
    uint32_t lastKey = 0;
    // Staging for the vertices of one call: converted, then split into triangles for culling.
    RasterVertex converted[DD_MAX_PRIMITIVE_VERTICES];
    RasterVertex triangles[(DD_MAX_PRIMITIVE_VERTICES - 2) * 3];
};
