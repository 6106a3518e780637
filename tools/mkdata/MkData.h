// mkdata writes the editor's default data folder. Each model, texture or other file (or small
// family of files) has its own generator in its own source file; a generator registers itself,
// so adding one never touches a shared list.
//
// To add a generator:
//   1. create tools/mkdata/<Thing>.cpp (the folder is globbed);
//   2. write  static bool WriteThing(const MkDataFolder& data)  that builds its model with
//      Model3ds (Model3ds.h) and the shapes of ModelShapes.h, its textures with SaveTexture,
//      and writes them with data.Path("NAME.3DS") (names as the system looks them up);
//   3. end the file with  MKDATA_GENERATOR(WriteThing);
// Generators run in the order of their names and must not depend on each other's files.
// Return false (after printing why to stderr) when a file cannot be written.
#pragma once

#include <string>

class MkDataFolder {
  public:
    explicit MkDataFolder(std::string root) : root(std::move(root)) {}
    // The full path of a file of the data folder; relative names use '/' between folders.
    std::string Path(const std::string& relative) const { return root + "/" + relative; }
    // Creates a subfolder (and its parents) when it is missing; false when it cannot.
    bool MakeFolder(const std::string& relative) const;
    const std::string& Root() const { return root; }
    // Writes text (bytes as given) into the file of the data folder; false, with a message on
    // stderr, when it cannot be written.
    bool WriteText(const std::string& relative, const std::string& text) const;

  private:
    std::string root;
};

using MkDataGenerator = bool (*)(const MkDataFolder& data);

struct MkDataRegistration {
    MkDataRegistration(const char* name, MkDataGenerator generator);
};

#define MKDATA_GENERATOR(function)                                                                 \
    static const MkDataRegistration function##Registration(#function, function)
