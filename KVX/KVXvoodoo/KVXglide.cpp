// The Glide driver object: creation (the library, the board, Glide and the work area),
// destruction, the device record, initialisation and shutdown, and the parameters it answers.
#include "KVX/KVXvoodoo/KVXglideDriver.h"

#include <cstring>
#include <new>

namespace {

// NOTE: the clip rectangle is inclusive and Glide draws the pixels left of the edge it is given,
// so the edges lie one past right and bottom, as for Direct3D: a full clip reaches every pixel.
const KVXbackEndTraits GLIDE_TRAITS = {KVX_REPORT_PLAIN, KVX_DEPTHRANGE_W, 1.0f};

// grGet returns the number of bytes it wrote, so anything but 4 counts as no answer. Callers must
// look at *ok, since 0 can also be a real value.
uint32_t GetValue(const GlideApi& gr, uint32_t name, bool* ok) {
    int32_t value = 0;
    *ok = gr.grGet(name, sizeof(value), &value) == sizeof(value);
    return static_cast<uint32_t>(value);
}

} // namespace

KVXglideDriver::KVXglideDriver(KVXlogCallback log, const KVXglideBoard& board)
    : common(*this, GLIDE_TRAITS), board(board), gr(KVXgr()) {
    tag = board.tag;
    logCallback = log;
    // The callback captures this, so it must be cleared before the object goes; Unload and the
    // destructor both do that ahead of FreeAll.
    common.onFree = [this](KVXobjectKind kind, int handle, KVXobject& record) {
        OnFreed(kind, handle, record);
    };
}

KVXglideDriver::~KVXglideDriver() {
    // The records free their texture memory through the driver; they go first.
    common.onFree = nullptr;
    // After KVXglideDestroy this repeats what Unload has done; it matters for an object deleted
    // without Unload.
    common.FreeAll();
}

// Each step needs the one before it. A false return may leave earlier steps done: KVXglideCreate
// then passes the driver to KVXglideDestroy, and Unload uses libraryLoaded and glideInitialised to
// undo only what was reached.
bool KVXglideDriver::Load() {
    const KVXglideLoadResult loaded = KVXglideLoad(&module);
    if (loaded == KVXGLIDE_NO_LIBRARY) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_FIND_LOW_LEVEL_DLL);
        return false;
    }
    if (loaded == KVXGLIDE_NO_ENTRY) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_API, KVX_ERR_LOW_LEVEL_FUNC_RELOCATION);
        return false;
    }
    libraryLoaded = true;
    bool ok = false;
    boards = static_cast<int>(GetValue(gr, GR_NUM_BOARDS, &ok));
    if (!ok || boards == 0) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_API, KVX_ERR_HARDWARE_NOT_FOUND);
        return false;
    }
    boardKind = board.identify(gr.grGetString(GR_HARDWARE));
    if (boardKind < 0) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_API, KVX_ERR_HARDWARE_NOT_FOUND);
        return false;
    }
    // The board checks come first, so an unsupported board is refused before Glide is initialised;
    // the size queries below run with Glide initialised and board 0 selected.
    InitGlide();
    bool stateOk = false;
    bool fogOk = false;
    stateSize = GetValue(gr, GR_GLIDE_STATE_SIZE, &stateOk);
    fogEntries = GetValue(gr, GR_FOG_TABLE_ENTRIES, &fogOk);
    // NOTE: sizes the library cannot tell would make the work area a guess; refused instead.
    if (!stateOk || !fogOk) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_API, KVX_ERR_LOW_LEVEL_API_ERROR);
        return false;
    }
    // One zeroed block holds both areas, with one byte per fog entry. A state size of 1000 with 64
    // entries takes 1064 bytes, and fogTable starts at offset 1000. The nothrow form yields null,
    // so the failure can be reported.
    workArea.reset(new (std::nothrow) uint8_t[stateSize + fogEntries]());
    if (!workArea) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_PRIVATE_DATAS);
        return false;
    }
    stateBuffer = workArea.get();
    fogTable = workArea.get() + stateSize;
    return true;
}

void KVXglideDriver::InitGlide() {
    gr.grGlideInit();
    gr.grSstSelect(0);
    glideInitialised = true;
}

// Teardown runs against the order of Load: the screen closes and the records go while Glide still
// runs, then Glide shuts down, and the library comes last because grGlideShutdown lives in it. The
// cleared flags keep a second call away from the library.
void KVXglideDriver::Unload() {
    if (initialised == 1) {
        KVXshutdown();
    }
    common.onFree = nullptr;
    common.FreeAll();
    workArea.reset();
    // Both pointers point into workArea and would dangle after the reset; KVXinit tests fogTable
    // for null.
    stateBuffer = fogTable = nullptr;
    if (libraryLoaded) {
        if (glideInitialised) {
            gr.grGlideShutdown();
            glideInitialised = false;
        }
        KVXglideUnload(module, !board.keepLibraryLoaded);
        module = nullptr;
        libraryLoaded = false;
    }
}

KVXdriver* KVXglideCreate(KVXlogCallback log, const KVXglideBoard& board) {
    KVXglideDriver* driver = new (std::nothrow) KVXglideDriver(log, board);
    if (driver == nullptr) {
        KVXreportAllocationFailure(log);
        return nullptr;
    }
    if (!driver->Load()) {
        // The constructor has already set the tag from this same board, so the tag check in
        // KVXglideDestroy lets the half-built driver through.
        KVXglideDestroy(driver, board);
        return nullptr;
    }
    return driver;
}

void KVXglideDestroy(KVXdriver* driver, const KVXglideBoard& board) {
    // The tag shows that the object belongs to this board's library, which is what makes the
    // downcast below valid. Any other driver is left alone.
    if (driver == nullptr || driver->tag != board.tag) {
        return;
    }
    auto* glide = static_cast<KVXglideDriver*>(driver);
    glide->Unload();
    delete glide;
}

int KVXglideGetInfo(KVXdriver* driver, const KVXglideBoard& board, KVXdeviceCallback callback,
                    const KVXdeviceInfo* filter, intptr_t userValue) {
    if (driver == nullptr || driver->tag != board.tag) {
        return 0;
    }
    return static_cast<KVXglideDriver*>(driver)->GetInfo(callback, filter, userValue);
}

// Returns 0 without a callback or filter, 1 when the filter rules the device out and the callback
// is not run, and otherwise the callback's own result.
int KVXglideDriver::GetInfo(KVXdeviceCallback callback, const KVXdeviceInfo* filter,
                            intptr_t userValue) {
    if (callback == nullptr || filter == nullptr) {
        return 0;
    }
    KVXdeviceInfo info = {};
    info.driverKind = board.deviceKind;
    info.deviceId = 0;
    // At most 63 characters are copied into the zeroed record, so the last byte remains the
    // terminator even for a longer name.
    std::strncpy(info.name, board.name(boardKind), sizeof(info.name) - 1);
    info.caps = board.caps(boardKind);
    if (!KVXdevicePassesFilter(info, *filter)) {
        return 1;
    }
    return callback(&info, userValue);
}

int KVXglideDriver::KVXinit(const void*, KVXwindow window) {
    common.Reset();
    common.window = window;
    stateKept = false;
    lastErrorClass = 0;
    // The wanted and the applied word start out equal, both at the default.
    common.wanted = applied = KVX_RENDERSTATE_DEFAULT;
    frameCounter = 0;
    texelsDownloaded = 0;
    boundTexture = -1;
    samplersKnown = false;
    sScale = tScale = KVXGLIDE_NO_SCALE;
    // Without the grTexMaxAddress entry point the manager starts with a size of 0.
    texMemory.Reset(gr.grTexMaxAddress != nullptr ? gr.grTexMaxAddress(GR_TMU0) : 0);
    if (fogTable != nullptr) {
        std::memset(fogTable, 0, fogEntries);
    }
    initialised = 1;
    return 1;
}

int KVXglideDriver::KVXshutdown() {
    // The records are freed even when the driver is not initialised, and before the screen closes.
    // Clearing initialised below lets Unload skip this call after an explicit shutdown.
    common.FreeAll();
    if (initialised) {
        if (screenOpen) {
            CloseScreen();
        }
        initialised = 0;
    }
    return 1;
}

// Ids handled here write one 32-bit word to out and return 1; the others go to common, which
// decides what is written and whether the id is known.
int KVXglideDriver::KVXgetParam(int id, int flag, void* out) {
    if (out == nullptr) {
        return 0;
    }
    int32_t word = 0;
    switch (id) {
    case KVX_PARAM_TEXMEM_USED: {
        uint64_t used = 0;
        for (int handle = 0; handle < KVX_TABLE_SLOTS; ++handle) {
            if (const KVXglideTexture* texture = Texture(handle)) {
                used += texture->memorySize;
            }
        }
        // A whole percentage, rounded down: 3 MB used with an end of 8 MB gives 37. The 64-bit sum
        // keeps the product with 100 from wrapping beyond about 42 MB, and the test avoids
        // dividing by zero.
        word = texMemory.End() != 0 ? static_cast<int32_t>(used * 100 / texMemory.End()) : 0;
        break;
    }
    case KVX_PARAM_TEXMEM_LARGEST:
        word = static_cast<int32_t>(texMemory.LargestGap());
        break;
    case KVX_PARAM_TEXMEM_FRAME:
        word = texelsDownloaded;
        break;
    case KVX_PARAM_BPP:
        word = KVXGLIDE_DEPTH;
        break;
    case KVX_PARAM_WINDOW_X:
    case KVX_PARAM_WINDOW_Y:
        word = 0;
        break;
    default:
        return common.GetParam(id, flag, out) ? 1 : 0;
    }
    // memcpy puts no alignment demand on out, but the caller must provide four bytes.
    std::memcpy(out, &word, sizeof(word));
    return 1;
}

// Every request is answered with an empty string, and a null out still counts as success.
int KVXglideDriver::KVXgetString(int, int, int, char* out) {
    if (out != nullptr) {
        *out = '\0';
    }
    return 1;
}

int KVXglideDriver::KVXsetLogCallback(KVXlogCallback callback) {
    // A null callback keeps the current one, so logging cannot be switched off this way; the
    // result is 1 either way.
    if (callback != nullptr) {
        logCallback = callback;
    }
    return 1;
}

int KVXglideDriver::KVXclearError() {
    return KVXclearErrorOf(*this);
}
