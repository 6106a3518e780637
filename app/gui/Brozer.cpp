// The browser: its sections, its named parts, the views the camera moves between, the menu
// window it keeps open, clicks on the carousels and the keys.
#include "app/gui/Brozer.h"

#include "app/EditorApp.h"
#include "app/gui/BusyScope.h"
#include "app/SceneObjectList.h"
#include "app/gui/CAMAK.h"
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/Kestrova.h"
#include "app/gui/TextSurface.h"
#include "app/gui/WidgetParts.h"
#include "core/SectionFile.h"
#include "core/SoundTable.h"
#include "core/engine/Picking.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"
#include "core/scene/Material.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"

#include <cstdlib>
#include <cstdio>
#include <strings.h>

namespace {

// Indices into poses, in the order SetCameraPoses stores its arguments: browser, menu, up, down.
// Reordering one without the other sends the camera to the wrong view.
constexpr int VIEW_BROWSER = 0;
constexpr int VIEW_MENU = 1;
constexpr int VIEW_UP = 2;
constexpr int VIEW_DOWN = 3;
constexpr int VIEW_STEPS = 15;
constexpr int UPDOWN_STEPS = 20;

// Windows virtual-key codes, as OnKeyDown and OnKeyUp receive them in vk.
constexpr unsigned KEY_PAGE_UP = 0x21;
constexpr unsigned KEY_PAGE_DOWN = 0x22;
constexpr unsigned KEY_END = 0x23;
constexpr unsigned KEY_HOME = 0x24;
constexpr unsigned KEY_UP = 0x26;
constexpr unsigned KEY_DOWN = 0x28;

// Keys of the "GUI-Sound" lines, in the order of BrozerSound: the position of a key here is the
// index PlaySound uses, so "file" at 2 must stay SOUND_FILE.
constexpr const char* SOUND_KEYS[5] = {"bank", "custom", "file", "scroll", "collec"};

bool Same(const std::string& key, const char* word) {
    return ::strcasecmp(key.c_str(), word) == 0;
}


} // namespace

// ReadSections runs before BindParts so that the carousels have their slot counts, radius and
// angles when BindParts initialises them. A null scene, a missing carousel section or a missing
// required part ends in deletion and a null result.
Brozer* Brozer::Create(SceneRoot* root, World* world, QRN_File* scene) {
    auto* browser = new Brozer(root, world);
    browser->Deactivate();
    if (!scene || !browser->ReadSections(*scene) || !browser->BindParts()) {
        delete browser;
        return nullptr;
    }
    return browser;
}

Brozer::Brozer(SceneRoot* root, World* browserWorld)
    : SceneController(root), world(browserWorld),
      collections(std::make_unique<FileList>(BRZ_LIST_CAPACITY, FILELIST_ICONS)),
      files(std::make_unique<BrzFileList>(BRZ_LIST_CAPACITY)) {
    name = BROZER_NAME;
    acceptsKeys = true;
}

Brozer::~Brozer() {
    // The collection label may show an icon of the collections' list, which goes first.
    if (collectionSurface) {
        collectionSurface->SetBackground(nullptr);
    }
    // Members are destroyed in reverse order of declaration, so both carousels would go before the
    // two surfaces. Resetting them here, in the destructor's body, turns that order round.
    collectionSurface.reset();
    menuSurface.reset();
}

void Brozer::ReadCarousel(QRN_File& scene, const char* section, IconCarousel& carousel) {
    scene.SelectSection(section);
    float start = 0.0f;
    float step = 0.0f;
    for (; !scene.EndOfSection && !scene.NoSection; scene.NextLine()) {
        std::string key;
        scene.ReadString(key);
        if (Same(key, "start")) {
            // The scene's start angle is turned by a quarter circle: a "start" of 0 becomes 90,
            // one of -90 becomes 0. The radius follows on the same line.
            start = scene.ReadFloat() + 90.0f;
            carousel.radius = scene.ReadFloat();
        } else if (Same(key, "delta")) {
            step = scene.ReadFloat();
        } else if (Same(key, "center")) {
            ReadPosition(scene, carousel.centre);
        } else if (Same(key, "number")) {
            // Clamped because Open walks the icons up to slotCount: -3 becomes 0, and anything
            // above CAROUSEL_MAX_SLOTS becomes that limit.
            carousel.slotCount = std::min(std::max(scene.ReadInt(), 0), CAROUSEL_MAX_SLOTS);
        }
    }
    carousel.SetAngles(start, step);
}

bool Brozer::ReadSections(QRN_File& scene) {
    // Selecting a section serves here as a test that it exists, before anything is read or
    // registered. ReadCarousel selects both again, since the sound section moves the reading
    // position in between.
    if (!scene.SelectSection("GUI-Collection") || !scene.SelectSection("GUI-Files")) {
        return false;
    }
    const std::string dataFolder = world ? world->dataFolder : std::string();
    // Sounds are optional: without the section, or without a line for one of the keys, the entry
    // in sounds keeps its initial -1.
    if (scene.SelectSection("GUI-Sound")) {
        for (; !scene.EndOfSection; scene.NextLine()) {
            std::string key;
            std::string file;
            scene.ReadString(key);
            scene.ReadString(file);
            for (int i = 0; i < 5; ++i) {
                if (Same(key, SOUND_KEYS[i])) {
                    sounds[size_t(i)] = SoundTable::Instance().Register(dataFolder + file);
                }
            }
        }
    }
    ReadCarousel(scene, "GUI-Collection", collections);
    ReadCarousel(scene, "GUI-Files", files);
    return true;
}

BodyInstance* Brozer::Part(const char* partName) {
    return world ? world->FindObject(partName) : nullptr;
}

void Brozer::Show(BodyInstance* object) {
    if (world && object) {
        world->Show(object);
    }
}

void Brozer::Hide(BodyInstance* object) {
    if (world && object) {
        world->Hide(object);
    }
}

void Brozer::PlaySound(int sound) {
    SoundTable::Instance().Play(sounds[size_t(sound)]);
}

// The cursor, the world and the two icon templates are required. The other parts, the two layers
// and the camera may be null, which is why the rest of the class tests them before use. The cursor
// has to be a child of owner already when this runs.
bool Brozer::BindParts() {
    cursor = owner ? dynamic_cast<Kestrova*>(owner->FindChild(KESTROVA_NAME)) : nullptr;
    if (!cursor || !world) {
        return false;
    }
    camera = cursor->cameraController;
    titleTemplate = Part("M4-Title");
    fileTemplate = Part("M4-File");
    if (!titleTemplate || !fileTemplate) {
        return false;
    }
    anchor = Part("M1-Dummy");
    collectionLabel = Part("Coll-Menu-Name");
    menuLabel = Part("But-Menu-Name");
    menuLeft = Part("But-Menu-Left");
    menuRight = Part("But-Menu-Right");
    fileLeft = Part("But-File-Left");
    fileRight = Part("But-File-Right");
    collectionLeft = Part("But-Coll-Left");
    collectionRight = Part("But-Coll-Right");
    bankButton = Part("Button-Bank");
    customButton = Part("Button-Custo");
    if (anchor && anchor->RootNode()) {
        // The rest position of the anchor; MoveCamera puts the anchor back here at the start of
        // each move.
        anchorHome = anchor->RootNode()->position;
    }
    cursor->Enable(true);
    if (collectionLabel) {
        collectionSurface = std::make_unique<TextSurface>(
            collectionLabel, GlobalMaterials.Find("collec"), SURFACE_DRAW);
    }
    if (menuLabel) {
        menuSurface =
            std::make_unique<TextSurface>(menuLabel, GlobalMaterials.Find("name"), SURFACE_DRAW);
    }
    Hide(titleTemplate);
    Hide(fileTemplate);
    collections.Init(world, titleTemplate, "collec");
    files.Init(world, fileTemplate, "fichier");
    collections.HideAll();
    files.HideAll();
    for (BodyInstance* arrow : {fileLeft, fileRight, collectionLeft, collectionRight}) {
        Hide(arrow);
    }
    customLayer = owner ? dynamic_cast<GuiLayer*>(owner->FindChildByTitle("Menu Custom")) : nullptr;
    tulkaLayer = owner ? dynamic_cast<GuiLayer*>(owner->FindChildByTitle("Menu Tulka")) : nullptr;
    if (customLayer) {
        customLayer->HideOpenWindow();
    }
    Deactivate();
    return true;
}

void Brozer::SetCameraPoses(const CameraPose& browser, const CameraPose& menu,
                            const CameraPose& up, const CameraPose& down) {
    poses = {browser, menu, up, down};
}

// -1 without the custom layer. MoveCamera raises a negative index to 0, and SelectMenuWindow
// counts it as 0 when it works out the length of a move.
int Brozer::OpenWindowIndex() const {
    return customLayer ? customLayer->IndexOfWindow(customLayer->OpenedWindow()) : -1;
}

// Prefers the collection's icon as the label's background and falls back to drawing its name when
// there is no icon or the icon has no device texture. With nothing selected the label keeps what
// it showed before.
void Brozer::ShowCollectionIcon() {
    const int entry = collections.selected;
    if (!collectionSurface || entry < 0 || entry >= collections.List().Count()) {
        return;
    }
    if (TextureObject* icon = collections.List().Icon(entry)) {
        if (icon->deviceHandle != TEXTURE_NO_HANDLE) {
            collectionSurface->SetBackground(icon);
            return;
        }
    }
    DrawCleanLabel(collectionSurface.get(), collections.List().Name(entry).c_str());
}

// Falls back to the first window's label when no window is open, so the title has text before
// Update opens that window.
void Brozer::ShowWindowTitle() {
    GuiWindow* window = customLayer ? customLayer->OpenedWindow() : nullptr;
    if (!window && customLayer) {
        window = customLayer->WindowAt(0);
    }
    if (menuSurface && window) {
        DrawCleanLabel(menuSurface.get(), window->Label());
    }
}

// Joins root, collection and window label: root "bank", collection "Wood" and window "Walls" give
// "bank\Wood\Walls". Without an open window or a valid selection the path is cleared, and
// ListLayerFiles takes the empty path as the sign to do nothing.
void Brozer::SetFilesFolder() {
    GuiWindow* window = customLayer ? customLayer->OpenedWindow() : nullptr;
    const int entry = collections.selected;
    if (!window || entry < 0 || entry >= collections.List().Count()) {
        filesFolder.clear();
        return;
    }
    filesFolder = rootFolder + "\\" + collections.List().Name(entry) + "\\" + window->Label();
}

void Brozer::ListLayerFiles() {
    SetFilesFolder();
    if (filesFolder.empty()) {
        return;
    }
    // The icons let go of their textures before Reset and Scan replace the list behind them.
    // Textures are then assigned from the new list before the icons are shown and placed.
    files.DetachTextures();
    files.Reset();
    files.List().Scan(filesFolder, "*.brz");
    files.UpdateTextures();
    files.ShowVisible();
    files.Place();
    Show(fileLeft);
    Show(fileRight);
}

// The first match wins, ignoring case. An unknown or null name sets the selection to -1: the label
// then stays as it was, and the files folder is cleared if the browser view is up. Textures are
// refreshed on a change only, but in the browser view the files are listed again even for the same
// collection.
void Brozer::SelectCollection(const char* collectionName) {
    int found = -1;
    for (int i = 0; collectionName && i < collections.List().Count(); ++i) {
        if (::strcasecmp(collections.List().Name(i).c_str(), collectionName) == 0) {
            found = i;
            break;
        }
    }
    const bool changed = found != collections.selected;
    collections.selected = found;
    if (changed) {
        collections.UpdateTextures();
    }
    ShowCollectionIcon();
    if (mode == BROZER_BROWSER) {
        ListLayerFiles();
    }
}

// Starts a move and returns at once. The camera gets this controller and message with the
// waypoint, and OnMessage completes the move when that message arrives. Until then newMode is in
// force and waiting holds off clicks and window changes. Waypoints still queued from an earlier
// move are dropped first, so their messages do not end this one.
void Brozer::MoveCamera(int view, int newMode, int steps, uint32_t message, bool adjustByWindow) {
    if (camera) {
        camera->ClearWaypoints();
    }
    if (anchor && anchor->RootNode()) {
        anchor->RootNode()->position = anchorHome;
        // The position is written straight into the node, so the node has to be marked dirty as
        // well.
        anchor->RootNode()->flags |= BODY_NODE_DIRTY;
    }
    CameraPose pose = poses[size_t(view)];
    if (adjustByWindow) {
        // The view turns with the open window: for window 2 and a step of 30 about one axis, that
        // angle is 60 less than in the stored pose. No open window counts as window 0. The window
        // must therefore be opened before the move starts.
        const int index = std::max(OpenWindowIndex(), 0);
        pose.angles = pose.angles - windowStep * float(index);
    }
    if (camera) {
        camera->QueueWaypoint(pose, steps, this, message);
    }
    mode = newMode;
    waiting = 1;
}

void Brozer::ToBrowserView() {
    MoveCamera(VIEW_BROWSER, BROZER_TO_BROWSER, VIEW_STEPS, BROZER_AT_BROWSER, true);
}

void Brozer::ToMenuView() {
    MoveCamera(VIEW_MENU, BROZER_TO_MENU, VIEW_STEPS, BROZER_AT_MENU, true);
}

// Hides the open windows without closing them, so that RestoreLayers can bring the same ones back
// on the return to the menu view.
void Brozer::HideLayers() {
    for (GuiLayer* layer : {customLayer, tulkaLayer}) {
        if (layer) {
            layer->HideOpenWindow();
        }
    }
}

void Brozer::RestoreLayers() {
    for (GuiLayer* layer : {customLayer, tulkaLayer}) {
        if (layer) {
            layer->RestoreOpenWindow();
        }
    }
}

// opened is not reset anywhere in the class, so a later call returns true without taking over its
// folder, requester or message.
bool Brozer::Open(const std::string& folder, int requesterSlot, uint32_t message) {
    if (opened) {
        return true;
    }
    opened = 1;
    // The carousels' rings are laid out in the anchor's frame: the icons hang from it.
    BodyNode* anchorNode = anchor ? anchor->RootNode() : nullptr;
    for (IconCarousel* carousel : {&collections, &files}) {
        for (int i = 0; anchorNode && i < carousel->slotCount; ++i) {
            BodyInstance* icon = carousel->Icon(i);
            if (icon && icon->RootNode()) {
                icon->RootNode()->SetParent(anchorNode);
            }
        }
        // Placed after the icons have been given their new parent, since the ring positions are
        // relative to the anchor.
        carousel->Place();
    }
    rootFolder = folder;
    requester = requesterSlot;
    requestMessage = message;
    Show(bankButton);
    Show(menuLeft);
    Show(menuRight);
    Hide(customButton);
    collections.Reset();
    collections.List().Scan(rootFolder, "*.*");
    collections.firstIndex = -1;
    // The first collection found starts as the selected one; an empty root folder leaves -1, which
    // the label and folder methods test for.
    collections.selected = collections.List().Count() > 0 ? 0 : -1;
    collections.UpdateTextures();
    Activate();
    ShowCollectionIcon();
    ShowWindowTitle();
    mode = BROZER_MENU;
    ToMenuView();
    return true;
}

// Ignored during a camera move, for an index out of range and for the window already open. Callers
// rely on this and pass indices such as -1 unchecked.
void Brozer::SelectMenuWindow(int index) {
    if ((mode != BROZER_BROWSER && mode != BROZER_MENU) || waiting || !customLayer) {
        return;
    }
    const int old = OpenWindowIndex();
    if (index < 0 || index >= customLayer->WindowCount() || index == old) {
        return;
    }
    customLayer->HideOpenWindow();
    // The new window is opened before MoveCamera, which reads the open window's index to turn the
    // pose.
    customLayer->OpenWindow(customLayer->WindowAt(index));
    if (tulkaLayer) {
        tulkaLayer->CloseOpenWindow();
    }
    ShowWindowTitle();
    // Taken before MoveCamera, which overwrites mode. The move lasts longer the further apart the
    // windows are: from 1 to 4 it takes 2 * 3 + 5 = 11 steps, and from no window to 0 it takes 5.
    const bool browser = mode == BROZER_BROWSER;
    MoveCamera(browser ? VIEW_BROWSER : VIEW_MENU, browser ? BROZER_TO_BROWSER : BROZER_TO_MENU,
               2 * std::abs((old < 0 ? 0 : old) - index) + 5, BROZER_WINDOW_REACHED, true);
    if (collections.selected >= 0) {
        files.HideAll();
        SetFilesFolder();
        // MoveCamera has just set the mode, so this is true exactly when the change began in the
        // browser view. From the menu view just the folder is updated, and the files are listed on
        // entering the browser.
        if (mode == BROZER_TO_BROWSER) {
            ListLayerFiles();
        }
    }
    PlaySound(SOUND_SCROLL);
}

// Ends what MoveCamera began: the arrival messages clear waiting and, except for the up and down
// views, turn the travelling mode into the mode at rest.
int Brozer::OnMessage(uint32_t id, MsgParam p1, MsgParam) {
    switch (id) {
    case BROZER_AT_BROWSER:
        mode = BROZER_BROWSER;
        Hide(bankButton);
        Show(customButton);
        collections.ShowVisible();
        waiting = 0;
        return 0;
    case BROZER_AT_MENU:
        mode = BROZER_MENU;
        collections.HideAll();
        files.HideAll();
        for (BodyInstance* part :
             {customButton, fileLeft, fileRight, collectionLeft, collectionRight, collectionLabel}) {
            Hide(part);
        }
        Show(bankButton);
        RestoreLayers();
        waiting = 0;
        return 0;
    // The mode stays BROZER_UP or BROZER_DOWN here, because OnKeyUp needs it to recognise the
    // release of the key.
    case BROZER_AT_UP:
    case BROZER_AT_DOWN:
        waiting = 0;
        return 0;
    // Return from the up or down view. Which parts are shown did not change during the look, so
    // unlike the two arrivals above this restores the mode alone.
    case BROZER_BACK:
        if (mode == BROZER_TO_MENU) {
            mode = BROZER_MENU;
        } else if (mode == BROZER_TO_BROWSER) {
            mode = BROZER_BROWSER;
        }
        waiting = 0;
        return 0;
    case BROZER_SELECT_WINDOW: {
        const auto* words = reinterpret_cast<const WidgetWord*>(p1);
        if (words && customLayer) {
            SelectMenuWindow(customLayer->IndexOfWindowId(words[0].u));
        }
        return 0;
    }
    // With no menu arrow held this marks the browser busy until a later message clears it. With an
    // arrow held it counts as an arrival, so that Update can step on to the next window.
    case BROZER_WAIT:
        if (!menuLeftHeld && !menuRightHeld) {
            waiting = 1;
            return 0;
        }
        [[fallthrough]];
    case BROZER_WINDOW_REACHED: {
        ShowWindowTitle();
        if (mode == BROZER_TO_MENU) {
            mode = BROZER_MENU;
        } else if (mode == BROZER_TO_BROWSER) {
            mode = BROZER_BROWSER;
            collections.ShowVisible();
        }
        GuiWindow* window = customLayer ? customLayer->OpenedWindow() : nullptr;
        if (window) {
            customLayer->RestoreOpenWindow();
            // The record lives on the stack: a receiver of the broadcast must copy the id and
            // kind, not keep the pointer.
            const int32_t record[2] = {int32_t(window->Id()), window->Kind()};
            if (owner) {
                owner->Broadcast(BROZER_MENU_OPENED, reinterpret_cast<MsgParam>(record),
                                 reinterpret_cast<MsgParam>(window), false);
            }
        }
        waiting = 0;
        return 0;
    }
    default:
        return 0;
    }
}

bool Brozer::PointerOn(const BodyInstance* object) const {
    return object && cursor && cursor->lastPick.object == object;
}

// Acts on button 1 at rest in the menu or browser view. Buttons and icons are handled here and
// give true; the arrows merely set a held flag, which Update turns into movement for as long as
// the button stays down on them.
bool Brozer::OnMouse(const PickResult* pick, const PointerRecord*, int button) {
    if (button != 1 || waiting || !pick || !pick->object) {
        return false;
    }
    BodyInstance* picked = pick->object;
    if (mode == BROZER_MENU) {
        if (picked == bankButton && bankButton) {
            HideLayers();
            // The files are listed while the camera is still travelling, so they are in place on
            // arrival; the collections' icons follow at BROZER_AT_BROWSER.
            ToBrowserView();
            ListLayerFiles();
            PlaySound(SOUND_BANK);
            return true;
        }
        if (picked == menuLeft && menuLeft) {
            menuLeftHeld = 1;
        } else if (picked == menuRight && menuRight) {
            menuRightHeld = 1;
        }
        return false;
    }
    if (mode != BROZER_BROWSER) {
        return false;
    }
    if ((picked == customButton && customButton) || (picked == menuLabel && menuLabel)) {
        files.HideAll();
        ToMenuView();
        RestoreLayers();
        PlaySound(SOUND_CUSTOM);
        return true;
    }
    if (picked == menuLeft && menuLeft) {
        menuLeftHeld = 1;
    } else if (picked == menuRight && menuRight) {
        menuRightHeld = 1;
    } else if (picked == fileLeft && fileLeft) {
        fileLeftHeld = 1;
    } else if (picked == fileRight && fileRight) {
        fileRightHeld = 1;
    }
    // The arrows fall through to here with their flag set. A hit on a file icon counts as handled
    // even if the zone under the pointer has no text.
    const int fileEntry = files.IconIndex(picked);
    if (fileEntry >= 0) {
        float u = 0.0f;
        float v = 0.0f;
        pick->GetTexCoords(&u, &v);
        // The cast holds because the constructor gives files a BrzFileList.
        const std::string& text =
            static_cast<const BrzFileList&>(files.List()).ZoneAt(fileEntry, u, v);
        if (!text.empty() && owner) {
            PlaySound(SOUND_FILE);
            BusyScope busy;
            selectedFile = fileEntry;
            // Sent with a trailing backslash, so the receiver can append a file name directly. The
            // string is local: the receiver must not keep the pointer beyond the call.
            const std::string folder = filesFolder + "\\";
            owner->SendToSlot(requester, requestMessage, reinterpret_cast<MsgParam>(text.c_str()),
                              reinterpret_cast<MsgParam>(folder.c_str()), false);
        }
        return true;
    }
    const int collectionEntry = collections.IconIndex(picked);
    if (collectionEntry >= 0 && collectionEntry < collections.List().Count()) {
        BusyScope busy;
        collections.selected = collectionEntry;
        ShowCollectionIcon();
        collections.UpdateTextures();
        // With no window open there is no folder to list, so the click changes the selection and
        // its label but leaves the files alone.
        if (customLayer && customLayer->OpenedWindow()) {
            PlaySound(SOUND_COLLEC);
            ListLayerFiles();
        }
        return true;
    }
    return false;
}

int Brozer::Update(uint32_t) {
    if (!opened) {
        return 0;
    }
    // Clicks are polled from the cursor. The pointer record is a blank filler, as OnMouse does not
    // read it.
    if (cursor && cursor->clickEvent[0]) {
        PointerRecord pointer;
        OnMouse(&cursor->takenPick, &pointer, 1);
    }
    // Opens the first window once the camera is at rest. Open leaves the browser waiting, so this
    // cannot happen before the menu view is reached.
    if (customLayer && !customLayer->OpenedWindow() && customLayer->WindowCount() > 0 &&
        (mode == BROZER_BROWSER || mode == BROZER_MENU) && !waiting) {
        SelectMenuWindow(0);
    }
    const int elapsed = owner ? owner->FrameDelta() : 16;
    if (mode == BROZER_BROWSER) {
        // Sliding off an arrow drops its flag even with the button still down; coming back does
        // not resume the scroll, a new click is needed.
        if (fileLeftHeld && !PointerOn(fileLeft)) {
            fileLeftHeld = 0;
        }
        if (fileRightHeld && !PointerOn(fileRight)) {
            fileRightHeld = 0;
        }
        const bool held = cursor && cursor->held[0];
        // Left scrolls by 1, right by -1 and left wins if both are set; 0 is still passed on, so
        // Scroll runs on every update in the browser view.
        const int direction = held && fileLeftHeld ? 1 : held && fileRightHeld ? -1 : 0;
        if (!held) {
            fileLeftHeld = fileRightHeld = 0;
        }
        files.Scroll(direction, elapsed);
        collections.Scroll(0, elapsed);
    }
    const bool held = cursor && cursor->held[0];
    if (menuLeftHeld && (!held || !PointerOn(menuLeft))) {
        menuLeftHeld = 0;
    }
    if (menuRightHeld && (!held || !PointerOn(menuRight))) {
        menuRightHeld = 0;
    }
    // A held arrow steps one window at a time: the move sets waiting, and the next step follows
    // when BROZER_WINDOW_REACHED has cleared it. The ends do not wrap: left stops at window 0,
    // right at the last one.
    if (!waiting && customLayer) {
        const int open = OpenWindowIndex();
        if (menuLeftHeld && open > 0) {
            SelectMenuWindow(open - 1);
        } else if (menuRightHeld && open < customLayer->WindowCount() - 1) {
            SelectMenuWindow(open + 1);
        }
    }
    return 0;
}

// Looks up or down for as long as the key is held. Key repeat is ignored because the mode is
// already that of the key. Pressing the opposite key swaps the view directly and keeps
// rememberedMode, so the way back still leads to the view the look started from.
void Brozer::OnKeyDown(unsigned vk, unsigned, unsigned) {
    if (vk != KEY_UP && vk != KEY_DOWN) {
        return;
    }
    const bool up = vk == KEY_UP;
    if (mode == BROZER_BROWSER || mode == BROZER_MENU) {
        rememberedMode = mode;
    } else if (mode != (up ? BROZER_DOWN : BROZER_UP)) {
        return;
    }
    MoveCamera(up ? VIEW_UP : VIEW_DOWN, up ? BROZER_UP : BROZER_DOWN, UPDOWN_STEPS,
               up ? BROZER_AT_UP : BROZER_AT_DOWN, false);
}

void Brozer::OnKeyUp(unsigned vk, unsigned, unsigned) {
    // The release counts only if the mode still belongs to that key: with Up held, then Down
    // pressed, letting go of Up does nothing and letting go of Down returns.
    if ((vk == KEY_UP && mode == BROZER_UP) || (vk == KEY_DOWN && mode == BROZER_DOWN)) {
        switch (rememberedMode) {
        case BROZER_BROWSER:
            MoveCamera(VIEW_BROWSER, BROZER_TO_BROWSER, VIEW_STEPS, BROZER_BACK, true);
            break;
        case BROZER_MENU:
            MoveCamera(VIEW_MENU, BROZER_TO_MENU, VIEW_STEPS, BROZER_BACK, true);
            break;
        default:
            break;
        }
        return;
    }
    // Page Up and Page Down repeat the steps OnMouse takes for the custom and bank buttons; a
    // change to one belongs in the other too.
    if (vk == KEY_PAGE_UP && mode == BROZER_BROWSER) {
        files.HideAll();
        ToMenuView();
        RestoreLayers();
        PlaySound(SOUND_CUSTOM);
    } else if (vk == KEY_PAGE_DOWN && mode == BROZER_MENU) {
        HideLayers();
        ToBrowserView();
        ListLayerFiles();
        PlaySound(SOUND_BANK);
    } else if (vk == KEY_END && customLayer) {
        if (mode == BROZER_MENU) {
            SelectMenuWindow(customLayer->WindowCount() - 1);
        } else if (mode == BROZER_BROWSER) {
            // In the browser view End goes to the last window but one: with 6 windows that is
            // index 4, against 5 in the menu view. With a single window the index is -1, which
            // SelectMenuWindow turns down.
            SelectMenuWindow(customLayer->WindowCount() - 2);
        }
    } else if (vk == KEY_HOME && (mode == BROZER_BROWSER || mode == BROZER_MENU)) {
        SelectMenuWindow(0);
    }
}
