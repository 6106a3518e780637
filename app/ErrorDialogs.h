// The engine error dialog shown when no usable 3D device exists, with its details dialog; the
// texts come from the "D3DErrors" section of the scene description.
#pragma once

#include "platform/mfc/CDialog.h"

constexpr int DETAILS_CHUNK_BYTES = 250; // a details file is read this many bytes at a time

class CDetailsDlg : public CDialog {
  public:
    void SetTitle(const char* t) { title = t; }
    void SetText(const char* t) {
        body = t;
        isFile = false;
    }
    void SetFile(const char* fileName) {
        body = fileName;
        isFile = true;
    }
    // The text the dialog shows: the text itself, or the file's contents ("File Not Found").
    std::string Contents() const;

  protected:
    bool OnInitDialog() override;

  private:
    CString title = "Details";
    CString body = "No Details..";
    bool isFile = false;
};

class CErrorDlg : public CDialog {
  public:
    CErrorDlg();
    // Reads the "D3DErrors" section of the file at path; false when the file or the section
    // is missing (the texts keep their values).
    bool LoadTexts(const char* path);

    CString title = "Error";
    CString message = "Error Appened";
    CString detailsButton = "Details>>";
    CString detailsTitle = "Details";
    CString detailsText = "No Details";
    bool detailsIsFile = false;

  protected:
    bool OnInitDialog() override;
    void OnCommand(int) override { OnDetails(); }
    void OnDetails();
};

// Shows the engine error dialog with the texts of the scene description at path (or of the
// installed data folder's "Orvi.SCN"), and returns when it closes.
void ShowEngineError(const char* scenePath);
