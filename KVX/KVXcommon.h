// The behaviour every driver shares, kept once for all back-ends: the calling-order checks
// and their reports, the wanted render state and its stack, the clip rectangle, the bitmap
// and texture tables with their naming and reference rules, the bitmap queue and the vertex
// assembly of the open primitive. A back-end owns one KVXcommon and adds the device work.
#pragma once

#include "KVX/KVXclip.h"
#include "KVX/KVXdrawList.h"
#include "KVX/KVXerrors.h"
#include "KVX/KVXprimitive.h"
#include "KVX/KVXrenderState.h"
#include "KVX/KVXtable.h"

#include <functional>
#include <memory>
#include <string>

class KVXdriver;

enum KVXobjectKind { KVX_OBJECT_BITMAP, KVX_OBJECT_TEXTURE };

// Where the libraries part ways inside the shared rules.
struct KVXbackEndTraits {
    KVXreportForm form;
    KVXdepthRange depthRange;
    float clipFarOffset; // primitives are cut at right and bottom of the clip plus this
};

class KVXcommon {
  public:
    KVXcommon(KVXdriver& driver, const KVXbackEndTraits& traits);
    KVXcommon(const KVXcommon&) = delete;
    KVXcommon& operator=(const KVXcommon&) = delete;

    // Everything KVXinit resets: flags, state word 0, stack depth 0, tables empty, no
    // selection. Freed records go through onFree.
    void Reset();

    // Calling rules. Each returns true when the call may go on; otherwise it has reported and
    // *result holds what the operation returns.
    bool BeginScene(int* result);
    bool EndScene(int* result);
    bool BeginObject(int* result);
    bool EndObject(int* result);
    // On success *result is the number of vertices the type needs.
    bool BeginPrimitive(int type, int* result);
    // Stores the vertex with the current attributes; on success *result is the vertex count.
    bool AddVertex(float x, float y, float z, float w, int* result);
    // Closes the primitive; *complete tells whether it has the vertices its type needs.
    bool EndPrimitive(int* result, bool* complete);
    // The check of the operations that may not run inside a scene (63).
    bool OutsideScene(int* result);

    // Setters of the wanted word and of the current vertex attributes.
    void SetField(KVXstateField field, int value) { wanted = KVXsetField(wanted, field, value); }
    int Field(KVXstateField field) const { return KVXgetField(wanted, field); }
    void SelectTexture(int unit, int handle);
    void TexCoord(int unit, float u, float v);
    void VertexColor(float a, float r, float g, float b);
    void VertexFog(int fog) { currentFog = fog; }

    int PushState();
    // Restores through the driver's own setters; the last setter's result, else the new depth.
    int PopState();

    // Clip rectangle of the open screen. Results: 1, or the report's result (34).
    int ClipRect(const KVXrect* r);
    int ClipRectNorm(float left, float top, float right, float bottom);
    // At a screen opening: the whole screen the first time, later the kept fractions.
    void ClipForOpening(bool firstOpening);

    // Stores the back colour clamped to 0..1 and as 0xRRGGBB.
    void BackColor(float a, float r, float g, float b);

    // Tables.
    KVXobjectTable& Table(KVXobjectKind kind) {
        return kind == KVX_OBJECT_BITMAP ? bitmaps : textures;
    }
    // Naming steps 1 to 4 of a create: the handle of an existing record (its reference count
    // raised, *isNew false) or of the slot a new record goes to (*isNew true, *recordName its
    // name), or -1 after a report. key, when given, replaces the name for the lookup (the
    // image object's own name).
    int PrepareCreate(KVXobjectKind kind, const char* name, const char* key,
                      std::string* recordName, bool* isNew);
    // Puts a new record in its slot. A record still in that slot (a forced "+HANDLE n") is
    // freed first, with everything that refers to it.
    void Place(KVXobjectKind kind, int handle, std::unique_ptr<KVXobject> record);
    // The record of a handle in use, else a report of 38 (class 5) and null with *result set.
    KVXobject* Lookup(KVXobjectKind kind, int handle, int* result);
    // One reference less; the record is freed at zero. 1, or the report's result.
    int Release(KVXobjectKind kind, int handle);
    // Frees every bitmap and texture.
    void FreeAll();
    // Per-texture clamp and filters: a value above 1 keeps the current one. 1, or 38.
    int TexClamp(int handle, int u, int v);
    int TexFilter(int handle, int min, int mag);
    // Fills a surface record from a table record; pixels and pitch are the back-end's.
    static void FillSurfaceInfo(const KVXobject& record, bool texture, int kind, int pitch,
                                void* pixels, KVXsurfaceInfo* out);

    // Queues a draw (or a grab: the same sides, the copy going the other way). admit, when
    // given, is the back-end's own check after the shared ones: it returns false with *result
    // set to refuse or skip. Result: the new number of entries, 0 when clipping leaves
    // nothing, or a report's result.
    using Admit = std::function<bool(KVXobject& bitmap, int* result)>;
    int QueueBitmap(bool grab, int handle, const KVXrect* bitmapRect, int buffer,
                    const KVXrect* bufferRect, int priority, const Admit& admit = nullptr);

    // The parameters every library answers the same way; false for the others and for a
    // null out (nothing written).
    bool GetParam(int id, int flag, void* out) const;

    // Outcodes and clip edges of this library.
    uint32_t Outcode(float x, float y, float z, float w) const;
    KVXclipEdges ClipEdges() const { return KVXmakeClipEdges(clip, traits.clipFarOffset); }

    KVXreporter reporter;
    KVXbackEndTraits traits;

    // Calling-order flags (0 or 1 each; there is no nesting).
    bool inScene = false;
    bool inObject = false;
    bool inPrimitive = false;
    int vertexCount = 0;
    int vertexNeeded = 0;

    KVXrenderState wanted = 0;
    int selectedTexture[KVX_TEXTURE_UNITS] = {-1, -1};
    KVXstateStack stack;

    KVXclipRect clip;
    float backColor[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // a, r, g, b
    uint32_t backColorRgb = 0;

    // The open screen (the values of the last successful opening) and the host's window.
    int width = 0;
    int height = 0;
    int depth = 0;
    int refresh = 0;
    KVXwindow window = nullptr;

    KVXbitmapTable bitmaps;
    KVXtextureTable textures;
    KVXdrawList drawList;

    KVXprimVertex vertices[KVX_PRIMITIVE_VERTICES] = {};
    float currentColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float currentUv[KVX_TEXTURE_UNITS][2] = {};
    int currentFog = 0;

    // Called for every record that leaves a table, before it is destroyed, so that the
    // back-end can drop its bindings to it.
    std::function<void(KVXobjectKind kind, int handle, KVXobject& record)> onFree;

  private:
    void Free(KVXobjectKind kind, int handle);
};
