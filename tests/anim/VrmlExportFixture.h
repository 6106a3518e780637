// A small avatar and an export of it through a template held in a string: the output read back
// without its closing line.
#pragma once

#include "anim/vrml/TemplateExporter.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "platform/os/Paths.h"
#include "tests/anim/TemplateRun.h"
#include "tests/core/scene/MeshFixture.h"

#include <memory>

class VrmlExportTest : public ::testing::Test {
  protected:
    ~VrmlExportTest() override {
        body.reset();
        FreeEngineObject(mesh);
    }

    // Takes the mesh and makes the body that is exported.
    void UseMesh(EngineObject* built) {
        body.reset();
        FreeEngineObject(mesh);
        mesh = built;
        ASSERT_NE(mesh, nullptr);
        body.reset(BodyInstance::Create(mesh));
        ASSERT_NE(body, nullptr);
    }

    // The legs of the mesh fixture: "bassin" with "cuisse-g" and "cuisse-d" below it.
    void UseLegs() { UseMesh(mesh_fixture::BuildLegs()); }

    std::string SystemPath(const std::string& name) const {
        return OsToSystemPath(folder.File(name));
    }

    // Exports the body through the template text into "ava.wrl"; the output without its closing
    // line, which must be there.
    std::string Export(VrmlTemplateExporter& exporter, const std::string& text) {
        if (!WriteBytes(folder.File("avatar.ZvTmpl"), text)) {
            ADD_FAILURE() << "template not written";
            return std::string();
        }
        exporter.SetTemplatePath(SystemPath("avatar.ZvTmpl"));
        exporter.SetDataFolder(SystemPath(""));
        if (!exporter.Export(body.get(), SystemPath("ava.wrl"), "ava.jpg", 512, 512, nullptr)) {
            ADD_FAILURE() << "export failed";
            return std::string();
        }
        std::string output = ReadBytes(folder.File("ava.wrl"));
        const std::string closing = ClosingLine();
        if (output.size() < closing.size() ||
            output.compare(output.size() - closing.size(), closing.size(), closing) != 0) {
            ADD_FAILURE() << "no closing line in [" << output << "]";
            return output;
        }
        output.resize(output.size() - closing.size());
        return output;
    }

    std::string Export(const std::string& text) {
        VrmlTemplateExporter exporter;
        return Export(exporter, text);
    }

    TempFolder folder;
    EngineObject* mesh = nullptr;
    std::unique_ptr<BodyInstance> body;
};
