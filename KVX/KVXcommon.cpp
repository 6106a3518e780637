// Shared driver behaviour: calling rules, state, clip rectangle, tables and queue.
#include "KVX/KVXcommon.h"

#include "KVX/KVXdriver.h"

#include <cstring>
#include <initializer_list>

// The reporter keeps the driver's address, so the driver must outlive this object. The calling
// rules read the driver's flags through it, and PopState goes back through it to the driver's
// setters.
KVXcommon::KVXcommon(KVXdriver& driver, const KVXbackEndTraits& traits)
    : reporter{&driver, traits.form}, traits(traits) {}

// FreeAll comes first, while onFree can still tell the back-end about each record that goes. The
// current vertex attributes and the back colour are not touched, so their values carry over into
// the next initialisation.
void KVXcommon::Reset() {
    FreeAll();
    inScene = inObject = inPrimitive = false;
    vertexCount = vertexNeeded = 0;
    wanted = 0;
    // -1 means that no texture is selected on the unit.
    selectedTexture[0] = selectedTexture[1] = -1;
    stack.Reset();
    clip = KVXclipRect();
    width = height = depth = refresh = 0;
    window = nullptr;
}

namespace {

// One row of the calling rules: refused when `when` holds, with the code and class given.
struct Rule {
    // All conditions of a list are evaluated before Allowed starts, so a row must not depend on an
    // earlier row having passed.
    bool when;
    int errorClass;
    int code;
};

// The rows are checked in order; the first that refuses is reported.
bool Allowed(const KVXreporter& reporter, std::initializer_list<Rule> rules, int* result) {
    // At most one report is made per call: when several rows would refuse, the order of the list
    // decides which code the host sees.
    for (const Rule& rule : rules) {
        if (rule.when) {
            *result = KVX_REPORT(reporter, rule.errorClass, rule.code);
            return false;
        }
    }
    *result = 1;
    // The 1 just stored is the plain success result; BeginPrimitive and AddVertex replace it with
    // a vertex count.
    return true;
}

} // namespace

// The order of the rows matters: an uninitialised driver with a closed screen is reported as
// uninitialised, not as having a wrong video mode.
bool KVXcommon::BeginScene(int* result) {
    if (!Allowed(reporter,
                 {{!reporter.driver->initialised, KVX_ERRCLASS_UNINIT, KVX_ERR_MUST_BE_INITIALIZED},
                  {!reporter.driver->screenOpen, KVX_ERRCLASS_STATE, KVX_ERR_INVALID_VIDEO_MODE},
                  {inScene, KVX_ERRCLASS_STATE, KVX_ERR_SCENE_NOT_COMPLETED}},
                 result)) {
        return false;
    }
    inScene = true;
    return true;
}

// Through these methods an open primitive sits inside an open object, so with both open the object
// is the one reported.
bool KVXcommon::EndScene(int* result) {
    if (!Allowed(reporter,
                 {{!inScene, KVX_ERRCLASS_STATE, KVX_ERR_MUST_BE_IN_SCENE},
                  {inObject, KVX_ERRCLASS_STATE, KVX_ERR_OBJECT_NOT_COMPLETED},
                  {inPrimitive, KVX_ERRCLASS_STATE, KVX_ERR_PRIMITIVE_NOT_COMPLETED}},
                 result)) {
        return false;
    }
    inScene = false;
    return true;
}

bool KVXcommon::BeginObject(int* result) {
    if (!Allowed(reporter,
                 {{!inScene, KVX_ERRCLASS_STATE, KVX_ERR_MUST_BE_IN_SCENE},
                  {inObject, KVX_ERRCLASS_STATE, KVX_ERR_OBJECT_NOT_COMPLETED},
                  {inPrimitive, KVX_ERRCLASS_STATE, KVX_ERR_PRIMITIVE_NOT_COMPLETED}},
                 result)) {
        return false;
    }
    inObject = true;
    return true;
}

// The scene flag needs no row here: BeginObject needs an open scene, and EndScene refuses while
// the object is open.
bool KVXcommon::EndObject(int* result) {
    if (!Allowed(reporter,
                 {{!inObject, KVX_ERRCLASS_STATE, KVX_ERR_MUST_BE_IN_OBJECT},
                  {inPrimitive, KVX_ERRCLASS_STATE, KVX_ERR_PRIMITIVE_NOT_COMPLETED}},
                 result)) {
        return false;
    }
    inObject = false;
    return true;
}

// The count is cleared before the checks, so even a refused call drops the vertices gathered so
// far by an open primitive.
bool KVXcommon::BeginPrimitive(int type, int* result) {
    vertexCount = 0;
    // A count of 0 marks a type that is not known. Its row stands last, so a call in the wrong
    // place is reported as such whatever the type.
    const int needed = KVXverticesNeeded(type);
    if (!Allowed(reporter,
                 {{!inScene, KVX_ERRCLASS_STATE, KVX_ERR_MUST_BE_IN_SCENE},
                  {!inObject, KVX_ERRCLASS_STATE, KVX_ERR_MUST_BE_IN_OBJECT},
                  {inPrimitive, KVX_ERRCLASS_STATE, KVX_ERR_PRIMITIVE_NOT_COMPLETED},
                  {needed == 0, KVX_ERRCLASS_PRIMITIVE, KVX_ERR_INVALID_PRIMITIVE}},
                 result)) {
        return false;
    }
    inPrimitive = true;
    vertexNeeded = needed;
    *result = needed;
    return true;
}

// The second row also keeps the index inside the array. With vertexNeeded 3, the calls return 1, 2
// and 3; a fourth is refused and leaves the count at 3, so the primitive still ends as complete.
bool KVXcommon::AddVertex(float x, float y, float z, float w, int* result) {
    if (!Allowed(
            reporter,
            {{!inPrimitive, KVX_ERRCLASS_STATE, KVX_ERR_MUST_BE_IN_PRIMITIVE},
             {vertexCount >= vertexNeeded, KVX_ERRCLASS_OVERFLOW, KVX_ERR_VERTEX_COUNT_OVERFLOW}},
            result)) {
        return false;
    }
    KVXprimVertex& v = vertices[vertexCount];
    v.x = x;
    v.y = y;
    v.z = z;
    v.w = w;
    // Colour, texture coordinates and fog are copied into the vertex, so setting them afterwards
    // affects only the vertices still to come.
    std::memcpy(v.color, currentColor, sizeof(v.color));
    std::memcpy(v.uv, currentUv, sizeof(v.uv));
    v.fog = currentFog;
    // The outcode is taken against the clip rectangle of this moment; a clip change between two
    // vertices does not update the earlier one.
    v.outcode = Outcode(x, y, z, w);
    *result = ++vertexCount;
    return true;
}

// A primitive with missing vertices is still closed without a report: two vertices out of three
// give true with *complete false, and the caller has to test that before drawing.
bool KVXcommon::EndPrimitive(int* result, bool* complete) {
    *complete = false;
    if (!Allowed(reporter, {{!inPrimitive, KVX_ERRCLASS_STATE, KVX_ERR_MUST_BE_IN_PRIMITIVE}},
                 result)) {
        return false;
    }
    inPrimitive = false;
    *complete = vertexCount == vertexNeeded;
    return true;
}

bool KVXcommon::OutsideScene(int* result) {
    return Allowed(reporter, {{inScene, KVX_ERRCLASS_STATE, KVX_ERR_INVALID_OPERATION_FOR_SCENE}},
                   result);
}

// Units out of range are ignored without a report, and the handle is not looked up in the texture
// table here.
void KVXcommon::SelectTexture(int unit, int handle) {
    if (unit >= 0 && unit < KVX_TEXTURE_UNITS) {
        selectedTexture[unit] = handle;
    }
}

void KVXcommon::TexCoord(int unit, float u, float v) {
    if (unit >= 0 && unit < KVX_TEXTURE_UNITS) {
        currentUv[unit][0] = u;
        currentUv[unit][1] = v;
    }
}

// The values are stored as given, in the order a, r, g, b; unlike BackColor, nothing is clamped.
void KVXcommon::VertexColor(float a, float r, float g, float b) {
    currentColor[0] = a;
    currentColor[1] = r;
    currentColor[2] = g;
    currentColor[3] = b;
}

// Only the wanted word and the two handles are saved. No reference to the textures is taken, so a
// record may be gone by the time its handle is restored.
int KVXcommon::PushState() {
    stack.Push({wanted, {selectedTexture[0], selectedTexture[1]}});
    return stack.Depth();
}

int KVXcommon::PopState() {
    KVXstateEntry entry;
    if (!stack.Pop(&entry)) {
        return stack.Depth();
    }
    // Restoring through the driver, rather than by writing the wanted word here, lets the back-end
    // see each change as if the host had made it.
    return KVXrestoreState(*reporter.driver, entry);
}

int KVXcommon::ClipRect(const KVXrect* r) {
    if (r == nullptr) {
        return KVX_REPORT(reporter, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_COORDINATES_VALUES);
    }
    // A rectangle wholly off the screen is not just refused, it also empties the clip. On a 640 by
    // 480 screen {700, 0, 800, 100} leaves every pixel edge and fraction 0 instead of the previous
    // clip.
    if (!clip.SetPixels(*r, width, height)) {
        return KVX_REPORT(reporter, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_COORDINATES_VALUES);
    }
    return 1;
}

// There are two ways to fail. Edges out of order leave the old clip alone, while an area that
// rounds to nothing empties it: 0 to 0.0005 of 640 pixels is 0 to 0.32, and both edges round to 0.
int KVXcommon::ClipRectNorm(float left, float top, float right, float bottom) {
    if (!clip.SetFractions(left, top, right, bottom, width, height)) {
        return KVX_REPORT(reporter, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_COORDINATES_VALUES);
    }
    return 1;
}

// The width and height of the new screen must already be stored, because both branches compute
// from them.
void KVXcommon::ClipForOpening(bool firstOpening) {
    if (firstOpening) {
        // Gives the pixels (0, 0, width - 1, height - 1) with fractions of the whole screen.
        clip.SetPixels({0, 0, width, height}, width, height);
    } else {
        // Fractions 0.25 to 1.0 on a 640 wide screen stand for pixels 160 to 639; at 800 wide they
        // become 200 to 799, still touching the far edge.
        clip.Rescale(width, height);
    }
}

namespace {

float Clamp01(float v) {
    // The test is negated because every comparison with NaN is false; NaN therefore becomes 0.
    if (!(v > 0.0f)) {
        return 0.0f;
    }
    return v < 1.0f ? v : 1.0f;
}

// The value must already lie in 0..1, or its bits would spill into the neighbouring channel when
// BackColor shifts them. 0.5 gives 127.5, which rounds to the even 128.
uint32_t Byte(float v) {
    return static_cast<uint32_t>(KVXround(v * 255.0f));
}

// The index counts 4-byte words, not bytes. Copying with memcpy puts no alignment demand on the
// host's buffer.
void WriteWord(void* out, int index, int32_t value) {
    std::memcpy(static_cast<char*>(out) + index * sizeof(int32_t), &value, sizeof(value));
}

void WriteFloat(void* out, int index, float value) {
    std::memcpy(static_cast<char*>(out) + index * sizeof(float), &value, sizeof(value));
}

} // namespace

void KVXcommon::BackColor(float a, float r, float g, float b) {
    backColor[0] = Clamp01(a);
    backColor[1] = Clamp01(r);
    backColor[2] = Clamp01(g);
    backColor[3] = Clamp01(b);
    // Alpha is kept in the float form only. Red 1.0, green 0.5 and blue 2.0 pack to 0xFF80FF, the
    // blue having been clamped to 1.0.
    backColorRgb = Byte(backColor[1]) << 16 | Byte(backColor[2]) << 8 | Byte(backColor[3]);
}

// The slot returned for a new record is not reserved: until Place fills it, another create could
// be given the same one. Textures report through the same bitmap codes as bitmaps do.
int KVXcommon::PrepareCreate(KVXobjectKind kind, const char* name, const char* key,
                             std::string* recordName, bool* isNew) {
    *isNew = false;
    if (name == nullptr) {
        KVX_REPORT(reporter, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_NAME);
        return -1;
    }
    int forced = -1;
    KVXsplitObjectName(name, recordName, &forced);
    // The key replaces only the name used for the record; a handle forced by the original name
    // still counts.
    if (key != nullptr) {
        *recordName = key;
    }
    KVXobjectTable& table = Table(kind);
    // A forced handle skips the search by name, so a second record of the same name can arise, and
    // the slot may be occupied; Place then frees the occupant.
    if (forced >= 0) {
        *isNew = true;
        return forced;
    }
    const int found = table.Find(*recordName);
    if (found >= 0) {
        // Each create that finds an existing record adds a reference, which the host has to give
        // back with its own Release.
        ++table.Get(found)->refCount;
        return found;
    }
    const int slot = table.HighestFree();
    if (slot < 0) {
        KVX_REPORT(reporter, KVX_ERRCLASS_OVERFLOW, KVX_ERR_BITMAP_COUNT_OVERFLOW);
        return -1;
    }
    *isNew = true;
    return slot;
}

// The record leaves the table first, so the handle no longer resolves while the queue and the
// back-end are being told. An empty slot does nothing, which lets FreeAll and Place call this
// without checking.
void KVXcommon::Free(KVXobjectKind kind, int handle) {
    std::unique_ptr<KVXobject> record = Table(kind).Take(handle);
    if (!record) {
        return;
    }
    // NOTE: queued entries name the bitmap by handle; a freed or replaced bitmap must not be
    // drawn at the next flush, nor its successor in the same slot in its place.
    if (kind == KVX_OBJECT_BITMAP) {
        drawList.RemoveHandle(handle);
    }
    // The record is still alive during the callback and is destroyed when this function returns.
    if (onFree) {
        onFree(kind, handle, *record);
    }
}

// The old occupant goes whatever its reference count; hosts still holding the handle then reach
// the new record.
void KVXcommon::Place(KVXobjectKind kind, int handle, std::unique_ptr<KVXobject> record) {
    Free(kind, handle);
    Table(kind).Put(handle, std::move(record));
}

// *result is written only on failure, so callers must supply their own success value.
KVXobject* KVXcommon::Lookup(KVXobjectKind kind, int handle, int* result) {
    KVXobject* record = Table(kind).Get(handle);
    if (record == nullptr) {
        *result = KVX_REPORT(reporter, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_HANDLE);
    }
    return record;
}

int KVXcommon::Release(KVXobjectKind kind, int handle) {
    int result = 0;
    KVXobject* record = Lookup(kind, handle, &result);
    if (record == nullptr) {
        return result;
    }
    // The test is <= 0 so that a record whose count is already 0 is freed too, instead of going
    // negative and staying.
    if (--record->refCount <= 0) {
        Free(kind, handle);
    }
    return 1;
}

// Reference counts are ignored here, but each record still goes through Free, so onFree runs for
// it.
void KVXcommon::FreeAll() {
    for (int handle = 0; handle < KVX_TABLE_SLOTS; ++handle) {
        Free(KVX_OBJECT_BITMAP, handle);
        Free(KVX_OBJECT_TEXTURE, handle);
    }
    drawList.Clear();
}

// Each axis is judged on its own: u = 2 with v = 0 keeps the current u and sets v. Ignored values
// are not reported, and only the table record changes here.
int KVXcommon::TexClamp(int handle, int u, int v) {
    int result = 0;
    KVXobject* texture = Lookup(KVX_OBJECT_TEXTURE, handle, &result);
    if (texture == nullptr) {
        return result;
    }
    if (u >= 0 && u <= 1) {
        texture->clampU = u;
    }
    if (v >= 0 && v <= 1) {
        texture->clampV = v;
    }
    return 1;
}

int KVXcommon::TexFilter(int handle, int min, int mag) {
    int result = 0;
    KVXobject* texture = Lookup(KVX_OBJECT_TEXTURE, handle, &result);
    if (texture == nullptr) {
        return result;
    }
    if (min >= 0 && min <= 1) {
        texture->minFilter = min;
    }
    if (mag >= 0 && mag <= 1) {
        texture->magFilter = mag;
    }
    return 1;
}

// Bitmaps have no sampling settings of their own and report clamp 1 and filter 0. The pixels
// pointer is handed out only for a locked surface.
void KVXcommon::FillSurfaceInfo(const KVXobject& record, bool texture, int kind, int pitch,
                                void* pixels, KVXsurfaceInfo* out) {
    out->format = record.format;
    out->width = record.width;
    out->height = record.height;
    out->pitch = pitch;
    // A record without a colour key reads as key 0, which the caller cannot tell from a real key
    // of 0.
    out->colorKey = record.hasColorKey ? record.colorKey : 0;
    out->clampU = texture ? record.clampU : 1;
    out->clampV = texture ? record.clampV : 1;
    out->minFilter = texture ? record.minFilter : 0;
    out->magFilter = texture ? record.magFilter : 0;
    out->pixels = kind == KVX_SURFACE_LOCKED ? pixels : nullptr;
    out->palette = nullptr;
    // This points into the record's own string, so it holds only while the record lives and keeps
    // its name.
    out->name = record.name.c_str();
    out->kind = kind;
}

// The order of the checks decides the report when several things are wrong: handle, full list,
// buffer, then priority and rectangles. The back-end's check comes after these but before
// clipping, so it also runs for draws that clip away entirely.
int KVXcommon::QueueBitmap(bool grab, int handle, const KVXrect* bitmapRect, int buffer,
                           const KVXrect* bufferRect, int priority, const Admit& admit) {
    int result = 0;
    KVXobject* bitmap = Lookup(KVX_OBJECT_BITMAP, handle, &result);
    if (bitmap == nullptr) {
        return result;
    }
    if (drawList.Full()) {
        return KVX_REPORT(reporter, KVX_ERRCLASS_OVERFLOW, KVX_ERR_BITMAP_DRAWING_LIST_OVERFLOW);
    }
    // The cast turns a negative buffer into a very large number, so a single comparison refuses
    // both ends of the range.
    if (static_cast<unsigned>(buffer) > KVX_BACK_BUFFER) {
        return KVX_REPORT(reporter, KVX_ERRCLASS_UNINIT, KVX_ERR_INVALID_OPERATION_FOR_BUFFER);
    }
    // Priorities outside the lists are no part of the contract; refused rather than guessed.
    if (priority < 0 || priority >= KVX_DRAW_PRIORITIES || bitmapRect == nullptr ||
        bufferRect == nullptr) {
        return KVX_REPORT(reporter, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BOUNDING_VALUES);
    }
    if (admit && !admit(*bitmap, &result)) {
        return result;
    }
    KVXdrawEntry entry;
    entry.handle = handle;
    // Clipping narrows these copies; the caller's rectangles stay as they were.
    entry.bitmapRect = *bitmapRect;
    entry.bufferRect = *bufferRect;
    if (!KVXclipBitmapRects(&entry.bitmapRect, &entry.bufferRect, bitmap->width, bitmap->height,
                            clip.pixels)) {
        return 0;
    }
    entry.buffer = buffer;
    // The entry carries the state word and the clipping of this moment, so later changes to either
    // do not alter what is already queued.
    entry.state = wanted;
    entry.grab = grab;
    entry.priority = priority;
    return drawList.Append(entry);
}

// The caller must supply enough room for the id: a pointer for the window, four words for the
// whole clip rectangle, one word for the others.
bool KVXcommon::GetParam(int id, int flag, void* out) const {
    if (out == nullptr) {
        return false;
    }
    const float clipFractions[4] = {clip.fracLeft, clip.fracTop, clip.fracRight, clip.fracBottom};
    const int32_t clipPixels[4] = {clip.pixels.left, clip.pixels.top, clip.pixels.right,
                                   clip.pixels.bottom};
    switch (id) {
    case KVX_PARAM_WINDOW:
        std::memcpy(out, &window, sizeof(window));
        return true;
    case KVX_PARAM_WIDTH:
        WriteWord(out, 0, width);
        return true;
    case KVX_PARAM_HEIGHT:
        WriteWord(out, 0, height);
        return true;
    case KVX_PARAM_BPP:
        WriteWord(out, 0, depth);
        return true;
    case KVX_PARAM_REFRESH:
        WriteWord(out, 0, refresh);
        return true;
    case KVX_PARAM_CLIP_LEFT:
    case KVX_PARAM_CLIP_TOP:
    case KVX_PARAM_CLIP_RIGHT:
    case KVX_PARAM_CLIP_BOTTOM: {
        // This relies on the four edge ids being consecutive in the order left, top, right,
        // bottom, the same order as the two arrays above.
        const int edge = id - KVX_PARAM_CLIP_LEFT;
        // A nonzero flag asks for the fraction. With the clip covering a 640 wide screen, the
        // right edge reads 639 as pixels and 1.0 as a fraction.
        if (flag != 0) {
            WriteFloat(out, 0, clipFractions[edge]);
        } else {
            WriteWord(out, 0, clipPixels[edge]);
        }
        return true;
    }
    case KVX_PARAM_CLIP_RECT:
        for (int edge = 0; edge < 4; ++edge) {
            if (flag != 0) {
                WriteFloat(out, edge, clipFractions[edge]);
            } else {
                WriteWord(out, edge, clipPixels[edge]);
            }
        }
        return true;
    case KVX_PARAM_BACKCOLOR:
        WriteWord(out, 0, static_cast<int32_t>(backColorRgb));
        return true;
    case KVX_PARAM_TEXTURE:
        // Only the selection of unit 0 is given out; a nonzero flag reads as no texture.
        WriteWord(out, 0, flag != 0 ? -1 : selectedTexture[0]);
        return true;
    default:
        break;
    }
    static const struct {
        int id;
        KVXstateField field;
    } FIELD_PARAMS[] = {
        {KVX_PARAM_BUFFER, KVX_FIELD_BUFFER},
        {KVX_PARAM_FILL, KVX_FIELD_FILL},
        {KVX_PARAM_COLOR, KVX_FIELD_COLOR},
        {KVX_PARAM_DEPTH, KVX_FIELD_DEPTH},
        {KVX_PARAM_FOG, KVX_FIELD_FOG},
        {KVX_PARAM_BLEND, KVX_FIELD_BLEND},
        {KVX_PARAM_BLENDSRC, KVX_FIELD_BLENDSRC},
        {KVX_PARAM_BLENDDST, KVX_FIELD_BLENDDST},
        {KVX_PARAM_COLORCOMBINE, KVX_FIELD_COLORCOMBINE},
        {KVX_PARAM_TEXCOMBINE, KVX_FIELD_TEXCOMBINE},
        {KVX_PARAM_OPACITY, KVX_FIELD_OPACITY},
        {KVX_PARAM_CULL, KVX_FIELD_CULL},
    };
    // The remaining ids are plain fields of the wanted word, so what is read is what the host last
    // asked for, whether or not the device has it yet.
    for (const auto& p : FIELD_PARAMS) {
        if (p.id == id) {
            WriteWord(out, 0, Field(p.field));
            return true;
        }
    }
    return false;
}

uint32_t KVXcommon::Outcode(float x, float y, float z, float w) const {
    return KVXoutcode(x, y, z, w, clip, traits.depthRange);
}
