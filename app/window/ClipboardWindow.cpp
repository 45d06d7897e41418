#include "app/window/ClipboardWindow.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/thread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include <wx/utils.h>

#include "app/shell/BoardImage.h"
#include "app/shell/BulkPaste.h"
#include "app/shell/Options.h"
#include "app/shell/Paste.h"
#include "app/window/BoardViewWindow.h"
#include "app/window/Dialogs.h"
#include "app/window/MainFrame.h"
#include "app/window/Program.h"
#include "board/ChessException.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "search/boardview/MadeMoves.h"

namespace tavrel::app {

namespace {

const char* OperationFailed() {
  return SelectLanguageText("Operacja nie powiodła się", "Operation failed", "Не вдалося виконати операцію з буфером обміну");
}

void Inform(TMainFrame* frame, const std::string& text) {
  Dialogs().Box(frame, text, CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
}

bool Running(TMainFrame* frame) { return Program().running.Contains(frame->CurrentProblemNumber()); }

// The clipboard's picture as 32-bit bottom-up pixels; false when it holds none.
bool ReadClipboardPicture(int* width, int* height, std::vector<uint8_t>* pixels) {
  if (!wxTheClipboard->IsSupported(wxDF_BITMAP) && !wxTheClipboard->IsSupported(wxDataFormat(wxDF_PNG))) return false;
  wxImage image;
  if (wxTheClipboard->IsSupported(wxDF_BITMAP)) {
    wxBitmapDataObject data;
    if (!wxTheClipboard->GetData(data)) return false;
    image = data.GetBitmap().ConvertToImage();
  }
  if (!image.IsOk()) return false;
  *width = image.GetWidth();
  *height = image.GetHeight();
  if (*width <= 0 || *height <= 0 || *width > MaxBoardImageSide || *height > MaxBoardImageSide) return true;
  pixels->assign(static_cast<size_t>(*width) * *height * 4, 0);
  for (int y = 0; y < *height; ++y)
    for (int x = 0; x < *width; ++x) {
      uint8_t* p = &(*pixels)[(static_cast<size_t>(*height - 1 - y) * *width + x) * 4];
      p[0] = image.GetBlue(x, y);
      p[1] = image.GetGreen(x, y);
      p[2] = image.GetRed(x, y);
    }
  return true;
}

void Paste(TMainFrame* frame, bool mirror) {
  TBoardView& view = WindowBoardView();
  if (Running(frame)) {
    Inform(frame, SelectLanguageText("Analiza problemu w toku - modyfikacja pozycji nie jest możliwa.",
                                     "Analysis pending - position cannot be modified",
                                     "Виконується аналіз проблеми - зміна елемента неможлива."));
    return;
  }
  if (!wxTheClipboard->Open()) {
    Inform(frame, OperationFailed());
    return;
  }
  std::string text;
  if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) text = data.GetText().utf8_string();
  }
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  const bool picture = TrimSpaces(text).empty() && ReadClipboardPicture(&width, &height, &pixels);
  wxTheClipboard->Close();
  if (!TrimSpaces(text).empty()) {
    const TPasteOutcome outcome = PasteText(view, text, mirror, false, &g_setAllTags);
    if (outcome.kind == TPasteOutcome::Kind::Tags) {
      TChessProblem* problem = view.Problem();
      if (Dialogs().Box(frame, AddTagsQuestion(outcome.offeredTags, g_nLanguageId), CaptionQuestion(g_nLanguageId),
                        TBoxKind::Question, TBoxButtons::YesNo) == TBoxAnswer::Yes) {
        for (const std::string& tag : outcome.offeredTags) problem->m_Tags.insert(tag);
        view.status = TagsAddedText(outcome.offeredTags.size(), g_nLanguageId);
      } else {
        if (view.popUndo) view.popUndo();
        view.status.clear();
      }
      return;
    }
    if (!outcome.message.empty()) Inform(frame, outcome.message);
    if (outcome.variantsNotMirrored)
      Inform(frame, SelectLanguageText("Nie wszystkie zawarte w pozycji warianty zostały poprawnie obrócone (roszada).",
                                       "Some variants that position contains were not rotated properly (castling)",
                                       "Не всі варіанти, включені в позицію, були правильно повернені (рокірування)."));
    if (outcome.mirrorCastlingNote)
      Inform(frame, SelectLanguageText("Uwaga: w lustrzanym odbiciu zmieniają się możliwości roszowalności",
                                       "Note: in the mirror position possibilities of castling are changed",
                                       "Примітка: при дзеркальному відображенні здібності до рокіровки змінюються"));
    if (outcome.castlingOrEnPassantNote)
      Inform(frame, SelectLanguageText(
                        "Uwaga: Program nie uwzględnia dodatkowej informacji o roszowalności ani o biciu w przelocie "
                        "(problemy są rozwiązywane standardowo: wszystkie dostępne roszady są możliwe; bicie w przelocie nie "
                        "jest możliwe w pierwszym ruchu)",
                        "Note: Program does not consider additional information about castling or en passant (problems are "
                        "solved in a standard way: all available castlings are treated as possible; en passant is not "
                        "possible in the first move)",
                        "Примітка: програма не враховує додаткову інформацію про рокіровку або взяття на проході (задачі "
                        "розв'язуються стандартно: усі доступні рокіровки вважаються можливими; взяття на проході в першому "
                        "ході неможливе) "));
  } else if (picture) {
    const TPictureOutcome outcome = PastePicture(view, width, height, pixels.data(), pixels.size(), mirror);
    if (!outcome.recognised)
      Inform(frame, SelectLanguageText("Nie udało się rozpoznanie bitmapy", "Image was not recognized properly",
                                       "Зображення не було розпізнано належним чином"));
    if (outcome.mirrorCastlingNote)
      Inform(frame, SelectLanguageText("Uwaga: w lustrzanym odbiciu zmieniają się możliwości roszowalności",
                                       "Note: in mirror position possiblities of castling are changed",
                                       "Примітка: у дзеркальному положенні змінюються можливості рокіровки"));
    if (outcome.variantsNotMirrored)
      Inform(frame, SelectLanguageText("Nie wszystkie zawarte w pozycji warianty zostały poprawnie obrócone (roszada).",
                                       "Some variants that position contains were not rotated properly (castling)",
                                       "Не всі варіанти, включені в позицію, були повернуті правильно (рокірування)"));
  } else {
    Inform(frame, OperationFailed());
  }
}

// The clipboard's text (UTF-8) for a bulk paste; false when it cannot be opened.
bool ReadBulkPasteText(std::string* text) {
  if (!wxTheClipboard->Open()) return false;
  if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) *text = data.GetText().utf8_string();
  }
  wxTheClipboard->Close();
  return true;
}

// Solves a copy of the problem on a thread of its own while the GUI thread keeps the
// window painted; the other windows take no input meanwhile.
std::vector<TMove> SolveWhilePumping(TChessProblem& problem) {
  std::vector<TMove> keys;
  std::exception_ptr error;
  std::atomic<bool> done{false};
  std::shared_ptr<TChessProblem> copy = CopyForSolving(problem);
  copy->m_nRequestedThreads = static_cast<uint8_t>(std::min(64u, std::max(1u, Program().ThreadCount())));
  std::thread solver([&, copy] {
    try {
      keys = SolveCompositionByBruteForce(*copy, 0);
    } catch (...) {
      error = std::current_exception();
    }
    done.store(true);
  });
  {
    wxWindowDisabler disabler;
    while (!done.load()) {
      if (wxTheApp) wxTheApp->Yield(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
  }
  solver.join();
  if (error) std::rethrow_exception(error);
  return keys;
}

void BulkPaste(TMainFrame* frame, bool prizedOnly) {
  TBoardView& view = WindowBoardView();
  std::string text;
  if (!Running(frame) && !ReadBulkPasteText(&text)) {
    Inform(frame, SelectLanguageText("Operacja nie powiodła się", "Operation failed", "Операція не вдалася"));
    return;
  }
  TBulkPasteServices services;
  services.ask = [frame](const std::string& question) {
    const bool notLast = question == BulkPasteNotLastQuestion(g_nLanguageId);
    const TBoxAnswer a = Dialogs().Box(frame, question,
                                       notLast ? CaptionQuestion(g_nLanguageId) : CaptionInformation(g_nLanguageId),
                                       TBoxKind::Question, TBoxButtons::YesNo);
    return a == TBoxAnswer::Yes;
  };
  services.inform = [frame](const std::string& message) { Inform(frame, message); };
  services.status = [frame](const std::string& status) {
    frame->SetStatusText(status);
    frame->InvalidateBoard();
    if (wxTheApp) wxTheApp->Yield(true);
  };
  services.solve = [](TChessProblem& problem) { return SolveWhilePumping(problem); };
  services.newProblem = [frame]() { return frame->AppendNewProblem(); };
  services.save = [frame]() { return frame->SaveFile(); };
  try {
    RunBulkPaste(view, g_ProblemCollection, text, prizedOnly, Program().Options().MaxStipulationForBulkInsert,
                 g_nLanguageId, services);
  } catch (const std::exception& e) {
    Dialogs().Box(frame,
                  std::string(SelectLanguageText("Operacja nie powiodła się:", "Operation failed:", "Операція не вдалася:")) +
                      "\n" + e.what(),
                  CaptionInformation(g_nLanguageId), TBoxKind::Warning, TBoxButtons::Ok);
  }
  view.SetProblem(frame->CurrentProblem());
}

}  // namespace

bool WriteClipboardText(const std::string& text) {
  if (!wxThread::IsMain()) {
    if (wxTheApp) wxTheApp->CallAfter([text] { WriteClipboardText(text); });
    return true;
  }
  if (!wxTheClipboard->Open()) return false;
  wxTheClipboard->UsePrimarySelection(false);
  const bool ok = wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
  wxTheClipboard->Close();
  return ok;
}

std::string ReadClipboardText() {
  std::string text;
  if (!wxTheClipboard->Open()) return text;
  wxTextDataObject data;
  if (wxTheClipboard->GetData(data)) text = data.GetText().utf8_string();
  wxTheClipboard->Close();
  return text;
}

bool RunClipboardCommand(TMainFrame* frame, int id) {
  TBoardView& view = WindowBoardView();
  TChessProblem* problem = frame->CurrentProblem();
  switch (id) {
    case 132:
    case 610:
    case 298:
    case 299:
      if (!problem) return true;
      if (view.Shown() != view.Start() &&
          Dialogs().Box(frame,
                        SelectLanguageText("Bieżąca pozycja nie jest pozycją wyjściową problemu.\nCzy chcesz mimo to kontynuować?",
                                           "Current position is not a starting position of the problem.\nDo you want to continue?",
                                           "Поточна позиція не є початковою позицією проблеми.\nПродовжити?"),
                        CaptionQuestion(g_nLanguageId), TBoxKind::Question, TBoxButtons::YesNo) != TBoxAnswer::Yes)
        return true;
      if (ReadsDifferentlyAlone(view.Shown(), *problem) &&
          Dialogs().Box(frame, ReadsDifferentlyQuestion(), CaptionQuestion(g_nLanguageId), TBoxKind::Question,
                        TBoxButtons::YesNo) != TBoxAnswer::Yes)
        return true;
      if (!WriteClipboardText(CopyPositionText(frame->CurrentProblemNumber(), view.Shown(), id != 298 && id != 299, id != 299)))
        Inform(frame, OperationFailed());
      return true;
    case 135:
    case 136:
      if (!problem || Running(frame)) return true;
      if (!WriteClipboardText(MadeMovesToText(view.Shown(), id == 136, false))) Inform(frame, OperationFailed());
      return true;
    case 214:
    case 216: {
      if (!problem) return true;
      bool comments = true;
      if (VariantsHaveComments(*problem)) {
        const TBoxAnswer a = Dialogs().Box(frame, SelectLanguageText("Czy dodać także komentarze?", "Do you want to include comments?",
                                                                     "Хочете додати коментарі?"),
                                           CaptionQuestion(g_nLanguageId), TBoxKind::Question, TBoxButtons::YesNoCancel);
        if (a == TBoxAnswer::Cancel) {
          WriteClipboardText(std::string());
          return true;
        }
        comments = a == TBoxAnswer::Yes;
      }
      std::string text;
      if (Running(frame)) {
        text = VariantsToText(*problem, nullptr, comments, id == 216);
      } else {
        // The variants are played from the start position; the moves made come back afterwards.
        const std::string made = MadeMovesToText(view.Shown(), false, false);
        const std::vector<TMove> next = view.NextMoves();
        view.ResetToStartingPosition(false, false);
        text = VariantsToText(*problem, view.Start(), comments, id == 216);
        std::string ignored;
        if (TChessboard* replayed = ApplyPastedMoveText(view.Shown(), made, &ignored)) problem->m_pCurrent = replayed;
        view.NextMoves() = next;
      }
      if (!WriteClipboardText(text)) Inform(frame, OperationFailed());
      frame->InvalidateBoard();
      return true;
    }
    case 133:
    case 620:
    case 134:
      if (!problem) return true;
      try {
        Paste(frame, id == 134);
      } catch (const std::exception& e) {
        Inform(frame, std::string("Error pasting data from clipboard\n") + e.what());
      }
      frame->SetStatusText(view.status);
      frame->UpdateMenusAndTooltips();
      frame->InvalidateBoard();
      return true;
    case 248:
    case 249:
      if (!problem) return true;
      BulkPaste(frame, id == 249);
      frame->SetStatusText(std::string());
      frame->UpdateMenusAndTooltips();
      frame->InvalidateBoard();
      return true;
    default:
      return false;
  }
}

}  // namespace tavrel::app
