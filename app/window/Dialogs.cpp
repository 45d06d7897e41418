#include "app/window/Dialogs.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "app/shell/ShellServices.h"

namespace tavrel::app {
namespace {

class TWxDialogs : public TDialogs {
 public:
  TBoxAnswer Box(wxWindow* owner, const std::string& text, const std::string& caption, TBoxKind kind,
                 TBoxButtons buttons) override {
    long style = buttons == TBoxButtons::Ok ? wxOK : buttons == TBoxButtons::YesNo ? wxYES_NO : wxYES_NO | wxCANCEL;
    style |= kind == TBoxKind::Warning ? wxICON_WARNING
             : kind == TBoxKind::Error ? wxICON_ERROR
             : kind == TBoxKind::Question ? wxICON_QUESTION
                                          : wxICON_INFORMATION;
    wxMessageDialog box(owner, wxString::FromUTF8(text), wxString::FromUTF8(caption), style);
    switch (box.ShowModal()) {
      case wxID_YES:
        return TBoxAnswer::Yes;
      case wxID_NO:
        return TBoxAnswer::No;
      case wxID_CANCEL:
        return TBoxAnswer::Cancel;
      default:
        return TBoxAnswer::Ok;
    }
  }

  std::string AskOpenFileName(wxWindow* owner, const std::string& extension) override {
    wxFileDialog dialog(owner, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString,
                        wxString::FromUTF8(FileDialogFilter(extension)), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::string();
    return dialog.GetPath().utf8_string();
  }

  std::string AskSaveFileName(wxWindow* owner, const std::string& extension) override {
    std::string e = extension;
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    // No overwrite prompt: the callers decide about an existing file.
    wxFileDialog dialog(owner, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString,
                        wxString::FromUTF8(FileDialogFilter(extension)), wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK) return std::string();
    wxString path = dialog.GetPath();
    if (!e.empty() && e != "*" && !path.Lower().EndsWith("." + wxString::FromUTF8(e).Lower()) &&
        path.AfterLast('/').Find('.') == wxNOT_FOUND)
      path += "." + wxString::FromUTF8(e);
    return path.utf8_string();
  }
};

TWxDialogs g_wxDialogs;
TDialogs* g_pDialogs = &g_wxDialogs;

}  // namespace

TDialogs& Dialogs() { return *g_pDialogs; }

TDialogs* SetDialogs(TDialogs* dialogs) {
  TDialogs* previous = g_pDialogs;
  g_pDialogs = dialogs ? dialogs : &g_wxDialogs;
  return previous == &g_wxDialogs ? nullptr : previous;
}

}  // namespace tavrel::app
