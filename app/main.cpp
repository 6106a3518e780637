// Process entry of the editor: the one application object and the class library's main.
#include "app/EditorApp.h"

static CEditorApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
