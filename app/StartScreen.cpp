// The start screen: its state, how it is read from the scene description and how it animates.
#include "app/StartScreen.h"

#include "core/SectionFile.h"
#include "core/engine/RenderView.h"
#include "core/scene/World.h"
#include "platform/os/Clock.h"

#include <array>
#include <cstdint>
#include <string>
#include <strings.h>

namespace {

struct StartScreen {
    int background = -1; // bitmap handle, -1 for none
    std::array<int, START_SCREEN_MAX_SPRITES> sprites{};
    int spriteCount = 0;
    bool loaded = false; // the sprite handles are held (and freed by FreeStartScreen)
    int next = 0; // index of the next sprite drawn
    int x = 0;
    int y = 0;
    float fps = 0.0f;
    uint32_t lastSprite = 0; // ms
    bool animating = false;
    RenderView* view = nullptr; // decides whether the background is redrawn under a sprite
};

StartScreen screen;

bool KeyIs(const std::string& key, const char* name) {
    return ::strcasecmp(key.c_str(), name) == 0;
}

} // namespace

void LoadStartScreen(QRN_File* file, World* world) {
    if (!file || !world || !file->SelectSection("StartScreen")) {
        return;
    }
    FreeStartScreen();
    screen = StartScreen();
    screen.view = world->GetView();
    std::string backgroundName;
    std::array<std::string, START_SCREEN_MAX_SPRITES> spriteNames;
    while (!file->EndOfSection && !file->NoSection) {
        std::string key;
        file->ReadString(key);
        if (KeyIs(key, "Background")) {
            file->ReadString(backgroundName);
        } else if (KeyIs(key, "Sprite")) {
            // NOTE: the sprite table has room for 15; the animation is made of the first 15.
            if (screen.spriteCount < START_SCREEN_MAX_SPRITES) {
                file->ReadString(spriteNames[static_cast<size_t>(screen.spriteCount++)]);
            }
        } else if (KeyIs(key, "Coord")) {
            screen.x = file->ReadInt();
            screen.y = file->ReadInt();
        } else if (KeyIs(key, "Fps")) {
            screen.fps = file->ReadFloat();
        }
        file->NextLine();
    }
    if (!backgroundName.empty()) {
        const std::string path = world->dataFolder + backgroundName;
        screen.background = EngineLoadBitmap(path);
        // Shown, flipped and shown again: both buffers carry it whichever the flips bring up.
        EngineShowSplash(path);
        if (screen.view) {
            screen.view->Flip();
        }
        EngineShowSplash(path);
    }
    for (int i = 0; i < screen.spriteCount; ++i) {
        screen.sprites[static_cast<size_t>(i)] =
            EngineLoadBitmap(world->dataFolder + spriteNames[static_cast<size_t>(i)]);
    }
    screen.loaded = true;
    screen.animating = true;
    screen.lastSprite = OsGetTickCount();
}

void AnimateStartScreen() {
    if (!screen.animating || screen.fps == 0.0f) {
        return;
    }
    const uint32_t now = OsGetTickCount();
    if (static_cast<float>(now - screen.lastSprite) <= 1000.0f / screen.fps) {
        return;
    }
    if (screen.spriteCount > 0) {
        if (screen.view && screen.view->windowed && screen.background >= 0) {
            EngineDrawBitmapCentred(screen.background);
        }
        EngineDrawBitmap(screen.sprites[static_cast<size_t>(screen.next)], screen.x, screen.y);
        screen.next = (screen.next + 1) % screen.spriteCount;
    }
    screen.lastSprite = now;
}

void FreeStartScreen() {
    if (screen.loaded) {
        if (screen.background >= 0) {
            EngineFreeBitmap(screen.background);
        }
        for (int i = 0; i < screen.spriteCount; ++i) {
            if (screen.sprites[static_cast<size_t>(i)] >= 0) {
                EngineFreeBitmap(screen.sprites[static_cast<size_t>(i)]);
            }
        }
        screen.background = -1;
        screen.spriteCount = 0;
        screen.loaded = false;
    }
    screen.animating = false;
}

bool StartScreenAnimating() {
    return screen.animating;
}
