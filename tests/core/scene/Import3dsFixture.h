// 3DS fixtures written with lib3ds inside the tests (through the data generator's writer), a
// folder for them, and the warning boxes an import shows.
#pragma once

#include "core/MathTables.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"
#include "platform/os/Paths.h"
#include "platform/window/MessageBox.h"
#include "tests/core/TempFolder.h"
#include "tools/mkdata/Model3ds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Tests save a model into the folder, import it by its system path and then look at the result and
// at the recorded boxes.
class Import3dsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitMathTables());
        // Answers each box with OK and keeps its text, so no dialog waits for a user. The lambda
        // holds this fixture's address, so TearDown has to remove it.
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        OsSetMessageBoxAnswerer(nullptr);
        // Imported materials go into a global list, which would otherwise carry over into the next
        // test.
        GlobalMaterials.Clear();
    }

    // The system path ('\') of a file in the test's folder.
    std::string SystemPath(const std::string& name) const {
        return OsToSystemPath(folder.File(name));
    }
    // The edit callback changes the lib3ds file before it is written, for content that Model3ds
    // does not describe.
    std::string Save(const Model3ds& model, const std::string& name,
                     const std::function<void(Lib3dsFile*)>& edit = nullptr) {
        EXPECT_TRUE(model.Save(folder.File(name), edit));
        return SystemPath(name);
    }
    // Matches part of a text, as boxes can also contain the file's path.
    bool BoxShown(const std::string& text) const {
        for (const std::string& box : boxes) {
            if (box.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    TempFolder folder;
    // In the order shown. A test that imports several times clears the list itself between
    // imports.
    std::vector<std::string> boxes;
};

// A triangle of three new points.
inline void AddTriangle(ModelNode& node, const Vector3& a, const Vector3& b, const Vector3& c,
                        const std::string& material = "") {
    // AddPoint returns the new point's index, which the face then uses. Corners are not shared:
    // two triangles make six points.
    const uint16_t first = node.AddPoint(a, 0, 0);
    const uint16_t second = node.AddPoint(b, 1, 0);
    const uint16_t third = node.AddPoint(c, 0, 1);
    node.AddFace(first, second, third, material);
}

// Returns the first node of that name, or null. The pointer leads into the object and is valid
// only while the object lives.
inline const EngineNode* FindEngineNode(const EngineObject* object, const char* name) {
    for (uint32_t i = 0; i < object->nodeCount; ++i) {
        if (std::string(object->Nodes()[i].name) == name) {
            return &object->Nodes()[i];
        }
    }
    return nullptr;
}

// Lets a unique_ptr release an engine object through FreeEngineObject instead of delete.
struct ObjectDeleter {
    void operator()(EngineObject* object) const { FreeEngineObject(object); }
};
using ObjectPtr = std::unique_ptr<EngineObject, ObjectDeleter>;
