// The folders the export road writes into: the save files and the exported worlds with their
// textures both go to "Avatars" (the scene's "AvatarPath"), where the world's template finds
// the save file it embeds; "Outbox" is left to the upload program, which makes it.
#include "tools/mkdata/MkData.h"

#include <cstdio>

static bool WriteExportFolders(const MkDataFolder& data) {
    if (!data.MakeFolder("Avatars")) {
        std::fprintf(stderr, "mkdata: cannot make the folder %s\n", data.Path("Avatars").c_str());
        return false;
    }
    return true;
}

MKDATA_GENERATOR(WriteExportFolders);
