// The application's busy state (with a redraw) for one scope, when the editor runs; nothing in
// tests without the application.
#pragma once

#include "app/EditorApp.h"

class BusyScope {
  public:
    BusyScope() : app(dynamic_cast<CEditorApp*>(AfxGetApp())) {
        if (app) {
            app->core.BeginBusy(true);
        }
    }
    ~BusyScope() {
        if (app) {
            app->core.EndBusy();
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    CEditorApp* app;
};
