// The builder started on the default data folder that mkdata and data/ build, as the editor
// starts it: the scene description loaded by the application core, then the builder created.
#pragma once

#include "app/AppCore.h"
#include "app/StartScreen.h"
#include "avatar/OrvMak.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "platform/os/Paths.h"

#include <gtest/gtest.h>

#include <string>

class DefaultData {
  public:
    // The data folder in system form, ending with '\'.
    static std::string Folder() {
        return OsToSystemPath(std::string(ZORVEL_BIN_DIR) + "/../run/Data/");
    }

    // Loads the scene and creates the builder; builder stays null on failure.
    void Start() {
        LoadScene();
        CreateBuilder();
    }
    void LoadScene() {
        ASSERT_TRUE(InitMathTables());
        const std::string scenePath = Folder() + "Orvi.scn";
        ASSERT_TRUE(OsFileExists(scenePath)) << "the default data folder is built with the editor";
        ASSERT_TRUE(core.LoadScene(scenePath.c_str(), &world, &scene));
        FreeStartScreen();
        QRN_ProgressHook = nullptr;
    }
    void CreateBuilder() {
        ASSERT_EQ(OrvMak::Create(&root, &world, &scene), 1);
        builder = static_cast<OrvMak*>(root.FindChild(ORVMAK_NAME));
    }

    ~DefaultData() { root.DeleteAll(); }

    AppCore core;
    World world;
    QRN_File scene{&core.errorLog};
    SceneRoot root;
    OrvMak* builder = nullptr;
};
