// Placeholder for the face texture editor until it is built: there is never one.
#pragma once

#include <string>

class QRN_File;
class SceneRoot;
class World;

class FaceEditor {
  public:
    static FaceEditor* Create(SceneRoot*, World*, QRN_File*) { return nullptr; }

    std::string layerName; // the name of the face editor's layer
};
