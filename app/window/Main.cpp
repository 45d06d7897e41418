// tavrel: the window program. The whole command line names a problem file to
// open instead of the default one.
#include <wx/app.h>
#include <wx/image.h>

#include "app/window/Program.h"

namespace {

class TTavrelApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    tavrel::app::TStartArgs args;
    wxString commandLine;
    for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + argv[i];
    args.commandLine = commandLine.utf8_string();
    return tavrel::app::Program().Start(args);
  }
  int OnExit() override {
    tavrel::app::Program().Finish();
    return wxApp::OnExit();
  }
};

}  // namespace

wxIMPLEMENT_APP(TTavrelApp);
