// The server's actions on the running editor: its avatar builder, application core and main
// window.
#include "app/DdeServer.h"

#include "app/EditorApp.h"
#include "avatar/FileMan.h"
#include "avatar/OrvMak.h"
#include "platform/mfc/CWnd.h"

namespace {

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
            return DdeSaveOutcome::Unavailable;
        }
        return files->SaveAndExport(baseName) ? DdeSaveOutcome::Done : DdeSaveOutcome::Failed;
    }
    void ShutdownCore() override { TheEditorApp().core.Shutdown(); }
    void EndApplication() override {
        CEditorApp& app = TheEditorApp();
        // Destroying the main window posts the quit that ends the message loop; the normal exit
        // that follows finds everything shut down already.
        delete app.m_pMainWnd;
        app.m_pMainWnd = nullptr;
        app.CWinApp::ExitInstance();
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
