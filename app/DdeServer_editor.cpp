// The server's actions on the running editor: its avatar builder, application core and main
// window.
#include "app/DdeServer.h"

#include "app/EditorApp.h"
#include "avatar/FileMan.h"
#include "avatar/OrvMak.h"

namespace {

// Forwards the DDE server's requests to the running application: file work goes to the avatar
// builder, quitting and error records to the core. The builder is looked up in the scene on each
// call and no pointer to it is kept here.
class EditorLink : public DdeEditorLink {
  public:
    bool HasAvatarBuilder() override { return Builder() != nullptr; }
    void OpenByExtension(const std::string& path) override {
        if (OrvMak* builder = Builder()) {
            builder->OpenByExtension(path);
        }
    }
    DdeSaveOutcome SaveAndExport(const std::string& baseName) override {
        OrvMak* builder = Builder();
        FileMan* files = builder ? builder->FileManager() : nullptr;
        if (!files) {
            // A missing scene root, builder or file manager all end here; Failed is left for a
            // file manager that tried and returned false.
            return DdeSaveOutcome::Unavailable;
        }
        return files->SaveAndExport(baseName) ? DdeSaveOutcome::Done : DdeSaveOutcome::Failed;
    }
    void Quit() override { TheEditorApp().core.Quit(); }
    void RecordError(const std::string& text) override {
        // Passed as an argument, so a '%' in the text is not read as a format.
        TheEditorApp().core.errorLog.Raise(ERRORLOG_RECORDED, "%s", text.c_str());
    }

  private:
    static OrvMak* Builder() {
        SceneRoot* root = TheEditorApp().core.GetSceneRoot();
        return root ? dynamic_cast<OrvMak*>(root->FindChild(ORVMAK_NAME)) : nullptr;
    }
};

} // namespace

std::unique_ptr<DdeEditorLink> MakeEditorDdeLink() {
    return std::make_unique<EditorLink>();
}
