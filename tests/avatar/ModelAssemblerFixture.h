// A small base body and worn elements written as 3DS files with lib3ds, and an assembler that
// takes the body as its base. The body: a pelvis at height 90 with two thighs that meet it and
// each other at (0, 80, 0), and a left leg that shares the left knee with its thigh.
#pragma once

#include "avatar/ModelAssembler.h"
#include "core/scene/Import3ds.h"
#include "tests/core/scene/Import3dsFixture.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace assembler_fixture {

inline Model3ds BaseBody() {
    Model3ds model;
    model.materials.push_back(ModelMaterial("skin"));
    const int bassin = model.AddNode("bassin", -1, Vector3(0, 90, 0));
    AddTriangle(model.nodes[bassin], Vector3(0, 90, 0), Vector3(5, 88, 0), Vector3(0, 95, 1),
                "skin");
    const int left = model.AddNode("cuisse-g", bassin, Vector3(10, 85, 0));
    AddTriangle(model.nodes[left], Vector3(0, 80, 0), Vector3(10, 40, 0), Vector3(12, 60, 0),
                "skin");
    const int right = model.AddNode("cuisse-d", bassin, Vector3(-10, 85, 0));
    AddTriangle(model.nodes[right], Vector3(0, 80, 0), Vector3(-12, 60, 0), Vector3(-10, 40, 0),
                "skin");
    const int leg = model.AddNode("jambe-g", left, Vector3(10, 45, 0));
    AddTriangle(model.nodes[leg], Vector3(10, 40, 0), Vector3(10, 5, 0), Vector3(12, 20, 0),
                "skin");
    return model;
}

// An element of one triangle per named node, at the node's pivot, in the given material.
inline Model3ds Element(std::initializer_list<const char*> names, const char* material = "cloth") {
    Model3ds model;
    model.materials.push_back(ModelMaterial(material));
    float x = 20.0f;
    for (const char* name : names) {
        const int node = model.AddNode(name, -1, Vector3(x, 60, 0));
        AddTriangle(model.nodes[node], Vector3(x, 60, 0), Vector3(x + 1, 60, 0), Vector3(x, 61, 0),
                    material);
        x += 10.0f;
    }
    return model;
}

class AssemblerTest : public Import3dsTest {
  protected:
    void SetUp() override {
        Import3dsTest::SetUp();
        assembler = std::make_unique<ModelAssembler>();
    }
    void TearDown() override {
        assembler.reset();
        Import3dsTest::TearDown();
    }
    // The base body taken by the assembler at the given scale; the merged mesh.
    EngineObject* TakeBase(float scale = 1.0f) {
        EngineObject* mesh = Import3dsAccessory(Save(BaseBody(), "body.3ds"));
        EXPECT_NE(mesh, nullptr);
        return assembler->SetBaseMesh(mesh, scale);
    }
    // The element written and worn, put on when asked; its slot.
    int Wear(const Model3ds& model, const std::string& name, bool putOn = true) {
        const int slot = assembler->WearElement(Save(model, name));
        if (putOn && slot >= 0) {
            assembler->PutOn(slot);
        }
        return slot;
    }
    // The index of the merged node whose vertex range holds vertex v.
    int NodeOfVertex(uint32_t v) const {
        const EngineObject* mesh = assembler->MergedMesh();
        for (uint32_t n = 0; n < mesh->nodeCount; ++n) {
            const EngineNode& node = mesh->Nodes()[n];
            const uint32_t first = static_cast<uint32_t>(node.Vertices() - mesh->Vertices());
            if (node.vertexCount && v >= first && v < first + node.vertexCount) {
                return static_cast<int>(n);
            }
        }
        return -1;
    }
    // The index of the merged part of that name (the importer chooses the node order).
    int Part(const char* name) const {
        const EngineObject* mesh = assembler->MergedMesh();
        for (uint32_t n = 0; mesh && n < mesh->nodeCount; ++n) {
            if (std::string(mesh->Nodes()[n].name) == name) {
                return static_cast<int>(n);
            }
        }
        ADD_FAILURE() << "no part " << name;
        return 0;
    }
    int MaterialId(const char* name) const { return GlobalMaterials.Find(name); }

    std::unique_ptr<ModelAssembler> assembler;
};

} // namespace assembler_fixture
